// Arbitrary bytes from a client, through the same conversation that serves a
// socket (the parser, the framing check, the router, the reply, the header
// block): whatever arrives, in whatever pieces, nothing throws, nothing is
// held past the limit, every answer is one the server means to give, with a
// header block that ends where it says, and an error answer ends the
// connection.
//
// The first byte of an input says how the rest arrives: its low six bits are
// the size of each piece (0: all at once), its top bit a small limit, so
// that the limit is reached by inputs of a few kilobytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "check.hpp"
#include "conversation.hpp"
#include "head.hpp"
#include "lesson_tree.hpp"

using namespace mossbeam;

namespace {

const Site& site() {
    static const Site s{*testing::lessonStore().sub("dist"), 8080};
    return s;
}

bool meant(unsigned status) {
    switch (status) {
        case 200:
        case 206:
        case 301:
        case 400:
        case 403:
        case 404:
        case 416:
        case 431: return true;
        default: return false;  // 500 means a handler threw
    }
}

void checkAnswer(const Conversation::Step& step) {
    const Reply& answer = step.answer;
    FUZZ_CHECK(meant(answer.status));
    if (answer.status == 400 || answer.status == 431) FUZZ_CHECK(!step.keepAlive);
    // HEAD gets the length without the bytes; everything else both.
    FUZZ_CHECK(answer.body.size() == answer.contentLength || answer.body.size() == 0);
    std::string head;
    renderHead(answer, step.keepAlive, step.version, "Thu, 01 Jan 1970 00:00:00 GMT", head);
    FUZZ_CHECK(head.rfind(step.version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ", 0) == 0);
    FUZZ_CHECK(head.size() >= 4 && head.find("\r\n\r\n") == head.size() - 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = (data[0] & 0x3f) == 0 ? size : data[0] & 0x3f;
    const std::size_t limit = (data[0] & 0x80) ? 256 : headLimit;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    Conversation talk(site(), limit);
    std::size_t steps = 0;
    for (auto step = talk.next();;) {
        // Each step takes bytes in or answers a request, which took bytes.
        FUZZ_CHECK(++steps <= 3 * size + 3);
        switch (step.kind) {
            case Conversation::Step::Kind::Read: {
                if (input.empty()) {
                    step = talk.ended();
                    FUZZ_CHECK(step.kind == Conversation::Step::Kind::End ||
                               step.kind == Conversation::Step::Kind::Drop);
                    return 0;
                }
                auto room = talk.space();
                FUZZ_CHECK(room.size() > 0 && room.size() <= limit);
                const std::size_t n = std::min({room.size(), piece, input.size()});
                std::memcpy(room.data(), input.data(), n);
                input.remove_prefix(n);
                step = talk.received(n);
                break;
            }
            case Conversation::Step::Kind::Continue: step = talk.next(); break;
            case Conversation::Step::Kind::Answer:
                checkAnswer(step);
                if (!step.keepAlive) return 0;
                step = talk.next();
                break;
            case Conversation::Step::Kind::End:
            case Conversation::Step::Kind::Drop: FUZZ_CHECK(false);  // only after ended()
        }
    }
}
