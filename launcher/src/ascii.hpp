#pragma once

#include <string_view>

namespace mossbeam {

// Whether two texts are equal with ASCII letters compared regardless of
// case. HTTP's names and tokens (field names, codings, schemes, range units)
// are case-insensitive in ASCII only: any other byte, including the bytes of
// UTF-8 and Latin-1 letters, must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace mossbeam
