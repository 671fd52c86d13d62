// Range headers against files of any size: the plan stays inside the file
// and within the limits that keep answers from growing, and the answer built
// from it carries exactly the bytes and length it announces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "ranges.hpp"
#include "reply.hpp"

using namespace mossbeam;

namespace {

// Large enough for several kilobytes of file, with every byte telling its
// own position so a misplaced slice shows.
const std::vector<unsigned char>& fileBytes() {
    // Built once, on the first call, so the file views and entries made from it stay valid for the
    // rest of the run.
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(1 << 16);
        // The shift makes each block of 256 bytes differ from the one before: byte 1 is 131 and
        // byte 257 is 132, where the product alone would give 131 for both.
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 131 + (i >> 8));
        return b;
    }();
    return bytes;
}

std::string_view fileView(std::size_t size) { return {reinterpret_cast<const char*>(fileBytes().data()), size}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Two bytes give at most 65535, below the divisor 65537, so the size is used as read: 0x01
    // 0x02 gives 258. Zero is a valid size and tests the empty file.
    const std::size_t fileSize = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % (fileBytes().size() + 1);
    const std::string_view header(reinterpret_cast<const char*>(data + 2), size - 2);

    const auto plan = planRanges(header, fileSize);
    std::uint64_t total = 0;
    if (plan.kind == RangePlan::Kind::Partial) {
        FUZZ_CHECK(!plan.ranges.empty() && plan.ranges.size() <= maxRanges);
        for (const auto& r : plan.ranges) {
            FUZZ_CHECK(r.length > 0);
            // The start is checked first, so the subtraction cannot wrap, and no sum of start and
            // length is formed that could overflow.
            FUZZ_CHECK(r.start < fileSize && r.length <= fileSize - r.start);
            total += r.length;
        }
        // Ranges that each fit can still overlap: two of 60 bytes in a file of 100 pass the checks
        // above but fail here with 120.
        FUZZ_CHECK(total <= fileSize);
    } else {
        FUZZ_CHECK(plan.ranges.empty());
    }

    Store::Entry file{"dist/assets/index-C-RbUFCU.js", false, fileBytes().data(), fileSize};
    Route fileRoute;
    fileRoute.kind = Route::Kind::File;
    fileRoute.file = file;
    const std::string range(header);
    RequestView get;
    get.method = "GET";
    get.target = "/assets/index-C-RbUFCU.js";
    get.range = range;
    // A fixed boundary lets the closing delimiter be compared exactly below.
    const auto answer = reply(get, fileRoute, [] { return std::string("b0undary"); });
    FUZZ_CHECK(answer.body.size() == answer.contentLength);

    const auto body = answer.body.flatten();
    // The plan computed above is the expected result, so the reply must agree with it in status
    // and bytes.
    switch (plan.kind) {
        case RangePlan::Kind::Whole:
            FUZZ_CHECK(answer.status == 200);
            FUZZ_CHECK(body == fileView(fileSize));
            break;
        case RangePlan::Kind::Unsatisfiable:
            FUZZ_CHECK(answer.status == 416);
            FUZZ_CHECK(answer.header("Content-Range") == "bytes */" + std::to_string(fileSize));
            break;
        case RangePlan::Kind::Partial:
            FUZZ_CHECK(answer.status == 206);
            if (plan.ranges.size() == 1) {
                const auto& r = plan.ranges[0];
                FUZZ_CHECK(body == fileView(fileSize).substr(r.start, r.length));
            } else {
                // Every part's bytes, in order, right after its own head.
                std::size_t at = 0;
                for (const auto& r : plan.ranges) {
                    // The last position is inclusive: start 10 and length 5 in a file of 100 give
                    // "bytes 10-14/100".
                    const std::string mark = "Content-Range: bytes " + std::to_string(r.start) + "-" +
                                             std::to_string(r.start + r.length - 1) + "/" + std::to_string(fileSize);
                    at = body.find(mark, at);
                    FUZZ_CHECK(at != std::string::npos);
                    at = body.find("\r\n\r\n", at);
                    FUZZ_CHECK(at != std::string::npos);
                    at += 4;
                    FUZZ_CHECK(body.compare(at, r.length, fileView(fileSize).substr(r.start, r.length)) == 0);
                    // Searching on from behind the part keeps the order strict and stops file
                    // bytes from being taken for the next head.
                    at += r.length;
                }
                // Comparing through to the end of the body also rules out anything after the
                // closing delimiter.
                FUZZ_CHECK(body.compare(at, std::string::npos, "\r\n--b0undary--\r\n") == 0);
            }
            break;
    }

    // The copy keeps the same Range, so HEAD must announce the length of the partial answer, not
    // of the whole file.
    RequestView head = get;
    head.method = "HEAD";
    const auto headAnswer = reply(head, fileRoute, [] { return std::string("b0undary"); });
    FUZZ_CHECK(headAnswer.status == answer.status && headAnswer.contentLength == answer.contentLength);
    FUZZ_CHECK(headAnswer.body.size() == 0);
    return 0;
}
