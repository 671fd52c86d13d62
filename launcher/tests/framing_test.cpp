/*
 * Pins which requests unambiguousFraming accepts as having one certain body length. A row gives
 * the HTTP version (10 or 11), the Transfer-Encoding values line by line and whether a
 * Content-Length is present; both suites feed their rows to the single IsJudged test. Taken
 * together, the rows accept no coding at all, or exactly one chunked coding in HTTP/1.1 without a
 * Content-Length.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "framing.hpp"

namespace mossbeam {
namespace {

struct FramingCase {
    const char* what;
    Framing request;
    bool unambiguous;
};

// Lets GoogleTest name a failing row by its text instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const FramingCase& c) { return os << c.what; }

class RequestFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(RequestFraming, IsJudged) { EXPECT_EQ(unambiguousFraming(GetParam().request), GetParam().unambiguous); }

INSTANTIATE_TEST_SUITE_P(Readable, RequestFraming,
                         ::testing::Values(FramingCase{"no body headers", {11, {}, false}, true},
                                           FramingCase{"a Content-Length", {11, {}, true}, true},
                                           FramingCase{"a Content-Length in HTTP/1.0", {10, {}, true}, true},
                                           FramingCase{"chunked", {11, {"chunked"}, false}, true},
                                           FramingCase{"chunked in capitals", {11, {"CHUNKED"}, false}, true}));

// Each row breaks one condition or more: {"chunked", "chunked"} is refused although both lines
// agree, and {""} shows that an empty Transfer-Encoding line still counts as present.
INSTANTIATE_TEST_SUITE_P(
    Ambiguous, RequestFraming,
    ::testing::Values(FramingCase{"chunked, then identity", {11, {"chunked, identity"}, false}, false},
                      FramingCase{"gzip, then chunked", {11, {"gzip, chunked"}, false}, false},
                      FramingCase{"a name that ends in chunked", {11, {"xchunked"}, false}, false},
                      FramingCase{"identity alone", {11, {"identity"}, false}, false},
                      FramingCase{"an empty value", {11, {""}, false}, false},
                      FramingCase{"chunked on two lines", {11, {"chunked", "chunked"}, false}, false},
                      FramingCase{
                          "identity, then chunked on another line", {11, {"identity", "chunked"}, false}, false},
                      FramingCase{"chunked and a Content-Length", {11, {"chunked"}, true}, false},
                      FramingCase{"identity and a Content-Length", {11, {"identity"}, true}, false},
                      FramingCase{"chunked in HTTP/1.0", {10, {"chunked"}, false}, false}));

}  // namespace
}  // namespace mossbeam
