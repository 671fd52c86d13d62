#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mossbeam {

// The canonical form of a "/"-rooted request path: repeated slashes joined,
// "." elements dropped, ".." elements resolved (never above the root). A
// trailing slash survives, so a folder request keeps its meaning. An empty
// or relative path is taken as rooted.
std::string cleanPath(std::string_view path);

// Percent-decodes a request path. Nothing when an escape is malformed
// ("%", "%4", "%zz"); every decoded byte is kept, NUL included, because
// the lookup compares whole names and cannot be steered by them.
std::optional<std::string> percentDecode(std::string_view raw);

// Makes a decoded path safe to send back in a Location header: every byte
// outside the characters a path may carry literally is escaped, so control
// bytes, "?", "#", "%" and non-ASCII cannot change the header or the URL.
std::string escapePath(std::string_view path);

// Escapes what must not appear raw in a header (controls, space, DEL,
// non-ASCII) while keeping the query's own escapes and delimiters intact.
std::string escapeQuery(std::string_view query);

}  // namespace mossbeam
