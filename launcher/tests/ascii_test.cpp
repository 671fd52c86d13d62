#include <gtest/gtest.h>

#include <string_view>
#include <tuple>
#include <vector>

#include "ascii.hpp"

namespace mossbeam {
namespace {

TEST(EqualsNoCase, FoldsAsciiLettersOnly) {
    using namespace std::string_view_literals;
    const std::vector<std::tuple<std::string_view, std::string_view, bool>> cases = {
        {"chunked", "chunked", true},
        {"Chunked", "cHUNKED", true},
        {"Sec-Fetch-Site", "sec-fetch-site", true},
        {"", "", true},
        {"bytes=", "bytes", false},
        {"chunked", "chunkes", false},
        // Neighbours of the letters that a bit trick (c | 0x20) would fold.
        {"@[\\]^", "`{|}~", false},
        {"_", "\x7f", false},
        // Latin-1 and UTF-8 letters stay as they are.
        {"\xc4", "\xe4", false},
        {"\xc3\x84", "\xc3\xa4", false},
        {"a\0b"sv, "A\0B"sv, true},
        {"a\0b"sv, "a\0c"sv, false},
    };
    for (const auto& [a, b, equal] : cases) {
        EXPECT_EQ(equalsNoCase(a, b), equal) << '"' << a << "\" / \"" << b << '"';
        EXPECT_EQ(equalsNoCase(b, a), equal) << '"' << b << "\" / \"" << a << '"';
    }
}

}  // namespace
}  // namespace mossbeam
