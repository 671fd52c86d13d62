#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mossbeam {

// Where to look for `program` along a PATH value (entries separated by
// ':'), in order. Only absolute entries count: an empty or relative entry
// means the current folder, and the lesson may well be started from a
// downloads folder, where a planted program must not run in our name.
std::vector<std::string> searchPath(std::string_view path, std::string_view program);

// The full name of a Windows program in `folder`, an absolute folder as the
// system reports it (with or without a closing backslash). Empty when there
// is no folder: a bare program name would be looked for in the current
// folder first.
std::wstring programInFolder(std::wstring_view folder, std::wstring_view program);

}  // namespace mossbeam
