/*
 * Accepts a request without Transfer-Encoding at once; otherwise version, Content-Length and the
 * single coding must all pass.
 */
#include "framing.hpp"

#include "ascii.hpp"

namespace mossbeam {

bool unambiguousFraming(const Framing& request) {
    if (request.transferEncodings.empty()) return true;
    return request.version >= 11 && !request.contentLength && request.transferEncodings.size() == 1 &&
           equalsNoCase(request.transferEncodings.front(), "chunked");
}

}  // namespace mossbeam
