#pragma once

// A stand-in for the lesson's stored files: the same names and layout,
// a few bytes of content each, so tests can tell the files apart.

#include <string_view>
#include <vector>

#include "store.hpp"

namespace mossbeam::testing {

inline constexpr std::string_view indexBytes = "<!doctype html><div id=root></div>";
inline constexpr std::string_view pngBytes = "\x89PNG\r\n\x1a\n-image-";
inline constexpr std::string_view cssBytes = "body{color:#0a0f1f}";
inline constexpr std::string_view jsBytes = "export const lesson = 'bubble';";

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
