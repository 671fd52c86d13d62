#pragma once

#include <string_view>
#include <vector>

namespace mossbeam {

// The headers that say where a request's body ends, as they arrived.
struct Framing {
    unsigned version = 11;                            // 10 for HTTP/1.0, 11 for HTTP/1.1
    std::vector<std::string_view> transferEncodings;  // every Transfer-Encoding value, in order
    bool contentLength = false;                       // a Content-Length came as well
};

// Whether the body can be read only one way: by its Content-Length, or as
// one lone "chunked" coding in HTTP/1.1. Anything else (a coding we cannot
// undo, "chunked" beside another, both headers at once, chunks in HTTP/1.0)
// may be framed differently by whatever passed the request on, so the bytes
// after it could be taken for a request nobody sent.
bool unambiguousFraming(const Framing& request);

}  // namespace mossbeam
