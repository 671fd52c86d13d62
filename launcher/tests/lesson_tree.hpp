#pragma once

// A stand-in for the lesson's stored files: the same names and layout,
// a few bytes of content each, so tests can tell the files apart.

#include <string_view>
#include <vector>

#include "store.hpp"

namespace mossbeam::testing {

// Tests compare addresses to prove a body points into the stored bytes. A
// string literal may have a different address in each translation unit (and
// does under AddressSanitizer); an inline array has exactly one.
inline constexpr char indexText[] = "<!doctype html><div id=root></div>";
inline constexpr char pngText[] = "\x89PNG\r\n\x1a\n-image-";
inline constexpr char cssText[] = "body{color:#0a0f1f}";
inline constexpr char jsText[] = "export const lesson = 'bubble';";

inline constexpr std::string_view indexBytes{indexText, sizeof indexText - 1};
inline constexpr std::string_view pngBytes{pngText, sizeof pngText - 1};
inline constexpr std::string_view cssBytes{cssText, sizeof cssText - 1};
inline constexpr std::string_view jsBytes{jsText, sizeof jsText - 1};

inline const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

inline Store lessonStore() {
    return Store({
        {"dist/index.html", bytesOf(indexBytes), indexBytes.size()},
        {"dist/survey_qr.png", bytesOf(pngBytes), pngBytes.size()},
        {"dist/assets/index-Bmlrz2VO.css", bytesOf(cssBytes), cssBytes.size()},
        {"dist/assets/index-C-RbUFCU.js", bytesOf(jsBytes), jsBytes.size()},
    });
}

}  // namespace mossbeam::testing
