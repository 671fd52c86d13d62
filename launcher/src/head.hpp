#pragma once

#include <string>
#include <string_view>

#include "reply.hpp"

namespace mossbeam {

// Writes the status line and header block of `answer` into `out`, exactly as
// Beast serializes them, so that the body can follow in the same write
// without going through Beast's serializer buffer by buffer.
void renderHead(const Reply& answer, bool keepAlive, unsigned version, std::string_view date, std::string& out);

}  // namespace mossbeam
