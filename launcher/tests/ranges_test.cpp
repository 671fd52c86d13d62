/*
 * Pins how planRanges turns a Range header and a file size into one of three plans: Partial with a
 * list of slices, Whole, or Unsatisfiable. The parameterized suites group their rows by that
 * outcome and share one test body. A separate test covers the limit on the number of ranges, where
 * the header has to be built from maxRanges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ranges.hpp"

namespace mossbeam {
namespace {

using Kind = RangePlan::Kind;

// The header counts inclusive positions while a ByteRange is an offset and a length, so
// "bytes=10-" of 100 is expected as {10, 90}.
struct RangeCase {
    std::string header;
    std::uint64_t size;
    Kind kind;
    std::vector<ByteRange> ranges;
};

std::ostream& operator<<(std::ostream& os, const RangeCase& c) { return os << '"' << c.header << "\" of " << c.size; }

class PlanRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PlanRanges, Plans) {
    const auto& c = GetParam();
    auto plan = planRanges(c.header, c.size);
    EXPECT_EQ(plan.kind, c.kind);
    // For Whole and Unsatisfiable the list must be empty, whatever the row holds, so no
    // half-parsed ranges are left in the plan.
    EXPECT_EQ(plan.ranges, c.kind == Kind::Partial ? c.ranges : std::vector<ByteRange>{});
}

// Ends beyond the file are clamped: 95-200 of 100 gives 5 bytes from 95, and a suffix of 200 gives
// the whole file as a Partial plan. An end too large for 64 bits is clamped the same way instead
// of wrapping or failing.
INSTANTIATE_TEST_SUITE_P(Single, PlanRanges,
                         ::testing::Values(RangeCase{"bytes=0-9", 100, Kind::Partial, {{0, 10}}},
                                           RangeCase{"bytes=10-", 100, Kind::Partial, {{10, 90}}},
                                           RangeCase{"bytes=-10", 100, Kind::Partial, {{90, 10}}},
                                           RangeCase{"bytes=-200", 100, Kind::Partial, {{0, 100}}},
                                           RangeCase{"bytes=95-200", 100, Kind::Partial, {{95, 5}}},
                                           RangeCase{"bytes=99-99", 100, Kind::Partial, {{99, 1}}},
                                           RangeCase{"bytes=0-99999999999999999999999", 100, Kind::Partial, {{0, 100}}},
                                           RangeCase{"Bytes=0-1", 100, Kind::Partial, {{0, 2}}},
                                           RangeCase{"bytes= 3-4 ", 100, Kind::Partial, {{3, 2}}}));

// Ranges keep the order of the request and are neither sorted nor merged. Empty list entries are
// skipped, and an entry that selects nothing, such as "100-" or "-0", is dropped as long as
// another one can be served. Overlap alone is allowed: 0-49 and 40-79 ask for 50 + 40 = 90 of 100
// bytes.
INSTANTIATE_TEST_SUITE_P(Several, PlanRanges,
                         ::testing::Values(RangeCase{"bytes=0-0,-1", 100, Kind::Partial, {{0, 1}, {99, 1}}},
                                           RangeCase{"bytes=5-6, 0-1", 100, Kind::Partial, {{5, 2}, {0, 2}}},
                                           RangeCase{"bytes=0-1,,5-6,", 100, Kind::Partial, {{0, 2}, {5, 2}}},
                                           RangeCase{"bytes=0-49,40-79", 100, Kind::Partial, {{0, 50}, {40, 40}}},
                                           RangeCase{"bytes=100-,0-1", 100, Kind::Partial, {{0, 2}}},
                                           RangeCase{"bytes=-0,7-", 100, Kind::Partial, {{7, 93}}}));

// An unknown unit, a missing "=" or a list without entries counts as no Range at all. In the last
// rows the sum decides: 60 + 60 = 120 and 100 + 1 = 101 both exceed 100.
INSTANTIATE_TEST_SUITE_P(ServedWhole, PlanRanges,
                         ::testing::Values(RangeCase{"", 100, Kind::Whole, {}},
                                           RangeCase{"items=0-1", 100, Kind::Whole, {}},
                                           RangeCase{"bytes0-1", 100, Kind::Whole, {}},
                                           RangeCase{"bytes=", 100, Kind::Whole, {}},
                                           RangeCase{"bytes=,", 100, Kind::Whole, {}},
                                           // More bytes asked than the file holds: overlapping lists are not
                                           // worth answering piece by piece.
                                           RangeCase{"bytes=0-,0-", 100, Kind::Whole, {}},
                                           RangeCase{"bytes=0-59,40-99", 100, Kind::Whole, {}},
                                           RangeCase{"bytes=-100,0-0", 100, Kind::Whole, {}}));

// Malformed entries after "bytes=" end up here too, not under Whole. One of them spoils the list:
// "0-1,x" is refused although 0-1 could be served, whereas a well-formed entry past the end is
// merely dropped. An empty file can satisfy no range, not even a suffix.
INSTANTIATE_TEST_SUITE_P(Refused, PlanRanges,
                         ::testing::Values(RangeCase{"bytes=100-", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=100-200", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=-0", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=99999999999999999999999-", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=0-", 0, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=-5", 0, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=5-4", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=abc", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=1-2-3", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=+1-2", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=1--2", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=-", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=0-1,x", 100, Kind::Unsatisfiable, {}},
                                           RangeCase{"bytes=0x10-", 100, Kind::Unsatisfiable, {}}));

// For a count of 3 this gives "bytes=0-0,1-1,2-2": one byte per entry and no overlap, so the sum
// of bytes stays equal to the count.
std::string singleBytes(std::size_t count) {
    std::string h = "bytes=";
    for (std::size_t i = 0; i < count; ++i) h += (i ? "," : "") + std::to_string(i) + "-" + std::to_string(i);
    return h;
}

// With 1000 bytes in the file, the number of entries is what tips the plan here, not the sum of
// bytes asked for. The limit itself is still allowed; one more entry turns the plan to Whole.
TEST(PlanRangesLimits, LongListsAreServedWhole) {
    auto atLimit = planRanges(singleBytes(maxRanges), 1000);
    EXPECT_EQ(atLimit.kind, Kind::Partial);
    EXPECT_EQ(atLimit.ranges.size(), maxRanges);
    EXPECT_EQ(planRanges(singleBytes(maxRanges + 1), 1000).kind, Kind::Whole);
}

}  // namespace
}  // namespace mossbeam
