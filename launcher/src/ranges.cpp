/*
 * Turns the text of a Range header into spans of a file. The value is walked once, item by item
 * between commas, and each item is parsed and clamped on its own. Only then is the collected list
 * judged as a whole, by emptiness, count and total length. A syntax error in one item ends the
 * walk at once, whatever was collected before it.
 */
#include "ranges.hpp"

#include <limits>
#include <optional>

#include "ascii.hpp"

namespace mossbeam {

namespace {

std::string_view trimOws(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Digits only; a value too large for 64 bits saturates, because "past the
// end" is all such a position can mean for an in-memory file.
std::optional<std::uint64_t> parseDigits(std::string_view s) {
    if (s.empty()) return std::nullopt;
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so v * 10 + digit cannot wrap. Once v is at top it stays
        // there, but later characters must still be digits.
        v = (v > (top - digit) / 10) ? top : v * 10 + digit;
    }
    return v;
}

}  // namespace

RangePlan planRanges(std::string_view header, std::uint64_t size) {
    RangePlan whole;
    header = trimOws(header);
    if (header.empty()) return whole;
    constexpr std::string_view unit = "bytes=";
    if (!equalsNoCase(header.substr(0, unit.size()), unit)) return whole;

    RangePlan unsatisfiable{RangePlan::Kind::Unsatisfiable, {}};
    std::vector<ByteRange> ranges;
    bool droppedAny = false;
    std::string_view rest = header.substr(unit.size());
    while (true) {
        auto comma = rest.find(',');
        auto item = trimOws(rest.substr(0, comma));
        if (!item.empty()) {
            auto dash = item.find('-');
            if (dash == std::string_view::npos) return unsatisfiable;
            auto first = trimOws(item.substr(0, dash));
            auto last = trimOws(item.substr(dash + 1));
            if (first.empty()) {
                // Suffix range: the final N bytes.
                auto n = parseDigits(last);
                if (!n) return unsatisfiable;
                // "-0" asks for no bytes and an empty file has none to give; a range of length 0
                // must not enter the list.
                if (*n == 0 || size == 0) {
                    droppedAny = true;
                } else {
                    auto len = *n > size ? size : *n;
                    // With size 1000, "-200" gives start 800 and length 200, while "-5000" is cut
                    // to all 1000 bytes.
                    ranges.push_back({size - len, len});
                }
            } else {
                auto from = parseDigits(first);
                if (!from) return unsatisfiable;
                std::optional<std::uint64_t> to;
                if (!last.empty()) {
                    to = parseDigits(last);
                    if (!to || *to < *from) return unsatisfiable;
                }
                if (*from >= size) {
                    droppedAny = true;
                } else {
                    // With size 1000, "990-" and "990-2000" both give start 990 and length 10.
                    // Here *from < size, so size is at least 1 and size - 1 cannot wrap.
                    auto end = (!to || *to >= size) ? size - 1 : *to;
                    ranges.push_back({*from, end - *from + 1});
                }
            }
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }

    // "bytes=," holds only blank items and is served whole; "bytes=5000-" on 1000 bytes was
    // dropped, so it is unsatisfiable.
    if (ranges.empty()) return droppedAny ? unsatisfiable : whole;
    if (ranges.size() > maxRanges) return whole;
    std::uint64_t total = 0;
    for (const auto& r : ranges) {
        total += r.length;  // each length <= size, and we stop once past it
        // On 1000 bytes, "0-599,500-999" adds up to 600 + 500 = 1100 and is served whole.
        if (total > size) return whole;
    }
    return RangePlan{RangePlan::Kind::Partial, std::move(ranges)};
}

}  // namespace mossbeam
