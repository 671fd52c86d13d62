/*
 * Table tests for the functions that turn a request path into a clean one and back into text fit
 * for a header. percentDecode undoes escapes, cleanPath resolves dots and slashes, and escapePath
 * and escapeQuery encode what may not appear raw in a URL. Two properties are checked beside the
 * tables: cleaning twice changes nothing, and decoding an escaped path restores it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "paths.hpp"

namespace mossbeam {
namespace {

using namespace std::string_literals;

TEST(CleanPath, ResolvesDotsAndSlashesKeepingTheTrailingSlash) {
    struct Case {
        std::string in, out;
    };
    // Only a literal final slash survives: "/a/./" gives "/a/", but "/a/." gives "/a". Climbing
    // above the root stops at "/", and names such as "..." or "..d" are ordinary. The s suffix
    // keeps the text after the embedded NUL.
    const std::vector<Case> cases = {
        {"", "/"},
        {"/", "/"},
        {"//", "/"},
        {"a", "/a"},
        {"/a", "/a"},
        {"/a/", "/a/"},
        {"/a//b", "/a/b"},
        {"//a///b//", "/a/b/"},
        {"/.", "/"},
        {"/./", "/"},
        {"/a/.", "/a"},
        {"/a/./", "/a/"},
        {"/a/./b", "/a/b"},
        {"/a/..", "/"},
        {"/a/../", "/"},
        {"/..", "/"},
        {"/../../a", "/a"},
        {"/a/b/../c", "/a/c"},
        {"/a/b/../../../c/", "/c/"},
        {"/index.html/..", "/"},
        {"/...", "/..."},
        {"/a..b/.c/..d", "/a..b/.c/..d"},
        {"/shutdown/", "/shutdown/"},
        {"/x\0/../y"s, "/y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(cleanPath(c.in), c.out);
        // Clean output is a fixed point: redirecting to it cannot loop.
        EXPECT_EQ(cleanPath(c.out), c.out);
    }
}

TEST(PercentDecode, DecodesEveryByteAndRejectsBrokenEscapes) {
    struct Case {
        std::string in;
        std::optional<std::string> out;
    };
    // Decoding is a single pass, so "/100%25" ends as "/100%", and "+" isn't a space. One broken
    // escape rejects the whole input.
    const std::vector<Case> cases = {
        {"/plain", "/plain"},
        {"/a%20b", "/a b"},
        {"/%2e%2E", "/.."},
        {"/a%2Fb", "/a/b"},
        {"/%00", "/\0"s},
        {"/100%25", "/100%"},
        {"/%E4%BD%A0", "/\xE4\xBD\xA0"},
        {"/+", "/+"},
        {"%", std::nullopt},
        {"/%4", std::nullopt},
        {"/%zz", std::nullopt},
        {"/a%", std::nullopt},
        {"/%%41", std::nullopt},
        {"/%4g", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(percentDecode(c.in), c.out);
    }
}

TEST(EscapePath, CannotBreakAHeaderOrChangeTheUrl) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"/assets/", "/assets/"},
        {"/a b", "/a%20b"},
        {"/x\r\nSet-Cookie: y", "/x%0D%0ASet-Cookie:%20y"},
        {"/a?b#c%d", "/a%3Fb%23c%25d"},
        {"/\xC3\xA9", "/%C3%A9"},
        {"/\0"s, "/%00"},
        {"/keep-._~!$&'()*+,;=:@", "/keep-._~!$&'()*+,;=:@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        auto escaped = escapePath(c.in);
        EXPECT_EQ(escaped, c.out);
        // The round trip shows nothing is lost: "%" in "/a?b#c%d" becomes "%25" and decodes back
        // to "%".
        EXPECT_EQ(percentDecode(escaped), c.in);
    }
}

TEST(EscapeQuery, KeepsTheQueryButNotRawControlsOrNonAscii) {
    struct Case {
        std::string in, out;
    };
    // Unlike in escapePath, "%" passes through, so an existing "%20" doesn't turn into "%2520".
    const std::vector<Case> cases = {
        {"raw", "raw"},       {"a=1&b=%20/?x", "a=1&b=%20/?x"}, {"x y", "x%20y"},
        {"\x7f\t", "%7F%09"}, {"\xC3\xA9", "%C3%A9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(escapeQuery(c.in), c.out);
    }
}

}  // namespace
}  // namespace mossbeam
