#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace mossbeam {

struct ByteRange {
    std::uint64_t start;
    std::uint64_t length;

    bool operator==(const ByteRange& o) const { return start == o.start && length == o.length; }
};

// What a Range header asks of a representation of a given size.
struct RangePlan {
    enum class Kind {
        Whole,          // no usable Range: send everything with 200
        Partial,        // send `ranges` with 206
        Unsatisfiable,  // 416 with "Content-Range: bytes */size"
    };
    Kind kind = Kind::Whole;
    std::vector<ByteRange> ranges;
};

// Beyond this many ranges a request is served whole: a list of thousands of
// tiny ranges costs far more in part headers than it could save.
constexpr std::size_t maxRanges = 64;

// Reads a Range header value against a representation of `size` bytes.
//
// - A unit other than "bytes" is ignored (whole).
// - A malformed bytes range set is refused (unsatisfiable), so are sets in
//   which no range overlaps the representation.
// - Ranges that overlap the representation are kept in request order,
//   clamped to its end; ranges that start past it are dropped.
// - When the kept ranges add up to more than the representation, or there
//   are more than maxRanges of them, the request is served whole: answering
//   overlapping or absurd lists would only amplify the response.
RangePlan planRanges(std::string_view header, std::uint64_t size);

}  // namespace mossbeam
