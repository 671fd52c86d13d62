#include "framing.hpp"

#include <cstddef>

namespace mossbeam {

namespace {

// Coding names are case-insensitive.
bool isChunked(std::string_view coding) {
    constexpr std::string_view chunked = "chunked";
    if (coding.size() != chunked.size()) return false;
    for (std::size_t i = 0; i < coding.size(); ++i) {
        char c = coding[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != chunked[i]) return false;
    }
    return true;
}

}  // namespace

bool unambiguousFraming(const Framing& request) {
    if (request.transferEncodings.empty()) return true;
    return request.version >= 11 && !request.contentLength && request.transferEncodings.size() == 1 &&
           isChunked(request.transferEncodings.front());
}

}  // namespace mossbeam
