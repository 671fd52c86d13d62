#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "conversation.hpp"
#include "lesson_tree.hpp"

namespace mossbeam {
namespace {

const Site& site() {
    static const Site s{*testing::lessonStore().sub("dist"), 8080};
    return s;
}

// Plays a client that sends `input` in pieces of at most `piece` bytes and
// then ends its side, and writes down each step until the connection would
// end: an answer's status ("close" when it ends the connection),
// "continue", "end" or "drop".
std::vector<std::string> converse(std::string_view input, std::size_t piece) {
    Conversation talk(site());
    std::vector<std::string> steps;
    for (auto step = talk.next();;) {
        switch (step.kind) {
            case Conversation::Step::Kind::Read: {
                if (input.empty()) {
                    step = talk.ended();
                    break;
                }
                auto room = talk.space();
                EXPECT_GT(room.size(), 0u);
                const std::size_t n = std::min({room.size(), piece, input.size()});
                std::memcpy(room.data(), input.data(), n);
                input.remove_prefix(n);
                step = talk.received(n);
                break;
            }
            case Conversation::Step::Kind::Continue:
                steps.emplace_back("continue");
                step = talk.next();
                break;
            case Conversation::Step::Kind::Answer:
                steps.push_back(std::to_string(step.answer.status) + (step.keepAlive ? "" : " close"));
                if (!step.keepAlive) return steps;
                step = talk.next();
                break;
            case Conversation::Step::Kind::End: steps.emplace_back("end"); return steps;
            case Conversation::Step::Kind::Drop: steps.emplace_back("drop"); return steps;
        }
    }
}

const std::string host = "Host: 127.0.0.1:8080\r\n";
const std::string get = "GET / HTTP/1.1\r\n" + host + "\r\n";
// A chunk before the last one: Boost 1.74's parser asserts (in builds with
// assertions only) when a body that is nothing but its last chunk arrives
// one byte at a time.
const std::string chunkedPost = "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n1\r\nz\r\n";

std::string fields(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += "X-T-" + std::to_string(i) + ": y\r\n";
    return out;
}

struct ConversationCase {
    const char* what;
    std::string input;
    std::vector<std::string> steps;
};

std::ostream& operator<<(std::ostream& os, const ConversationCase& c) { return os << c.what; }

class Conversations : public ::testing::TestWithParam<ConversationCase> {};

// However the bytes are cut up on the way, the same answers come back.
TEST_P(Conversations, AnswerTheSameAllAtOnceAndByteByByte) {
    const auto& c = GetParam();
    EXPECT_EQ(converse(c.input, std::numeric_limits<std::size_t>::max()), c.steps);
    EXPECT_EQ(converse(c.input, 1), c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Conversations,
    ::testing::Values(
        ConversationCase{"two requests in one piece", get + get, {"200", "200", "end"}},
        ConversationCase{"a request cut short", "GET / HTTP/1.1\r\n" + host, {"drop"}},
        ConversationCase{
            "a close asked for", "GET / HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n" + get, {"200 close"}},
        ConversationCase{"a chunked body with extensions and a trailer, then a request",
                         chunkedPost + "3;a=b\r\nabc\r\n0;c\r\nX-Sum: 1\r\n\r\n" + get,
                         {"200", "200", "end"}},
        ConversationCase{"a body that waits for 100 Continue",
                         "POST / HTTP/1.1\r\n" + host + "Expect: 100-Continue\r\nContent-Length: 2\r\n\r\nab" + get,
                         {"continue", "200", "200", "end"}},
        ConversationCase{"an Expect without a body to wait for",
                         "POST / HTTP/1.1\r\n" + host + "Expect: 100-continue\r\nContent-Length: 0\r\n\r\n",
                         {"200", "end"}},
        ConversationCase{"a trailer section just within the limit",
                         chunkedPost + "0\r\nX: " + std::string(60'000, 'a') + "\r\n\r\n" + get,
                         {"200", "200", "end"}}));

INSTANTIATE_TEST_SUITE_P(
    Refused, Conversations,
    ::testing::Values(
        ConversationCase{"binary junk", std::string("\x00\x01\xff\r\n\r\n", 7), {"400 close"}},
        ConversationCase{"two codings, with a request hidden behind",
                         "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" + get,
                         {"400 close"}},
        ConversationCase{"a broken chunk", chunkedPost + "zz\r\n" + get, {"400 close"}},
        ConversationCase{
            "a header block past the limit", "GET / HTTP/1.1\r\n" + host + fields(6'000) + "\r\n" + get, {"431 close"}},
        ConversationCase{"a trailer value of 65,535 bytes",
                         chunkedPost + "0\r\nX: " + std::string(65'535, 'a') + "\r\n\r\n" + get,
                         {"431 close"}},
        ConversationCase{"a trailer name of 70,000 bytes",
                         chunkedPost + "0\r\n" + std::string(70'000, 'n') + ": v\r\n\r\n" + get,
                         {"431 close"}},
        ConversationCase{"6,000 trailer fields", chunkedPost + "0\r\n" + fields(6'000) + "\r\n" + get, {"431 close"}},
        ConversationCase{"a chunk extension past the limit",
                         chunkedPost + "1;e=" + std::string(70'000, 'x') + "\r\na\r\n0\r\n\r\n" + get,
                         {"431 close"}},
        ConversationCase{"a last chunk's extension past the limit",
                         chunkedPost + "0;e=" + std::string(70'000, 'x') + "\r\n\r\n" + get,
                         {"431 close"}}));

// A field decides a request's answer when it comes in the header block and
// is dropped when it comes as a trailer field after a chunked body: each
// row's field makes a difference as a header, so the trailer row shows it
// is not taken for one.
struct TrailerCase {
    const char* what;
    std::string start;  // request line and header block, up to the field in question
    std::string field;  // one field line, CRLF included
    std::string asHeader;
    std::string asTrailer;
};

std::ostream& operator<<(std::ostream& os, const TrailerCase& c) { return os << c.what; }

class Trailers : public ::testing::TestWithParam<TrailerCase> {};

TEST_P(Trailers, DecideNothing) {
    const auto& c = GetParam();
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    const std::string body = "1\r\nz\r\n0\r\n";
    for (std::size_t piece : {std::numeric_limits<std::size_t>::max(), std::size_t{1}}) {
        auto asHeader = converse(c.start + c.field + chunked + "\r\n" + body + "\r\n" + get, piece);
        auto asTrailer = converse(c.start + chunked + "\r\n" + body + c.field + "\r\n" + get, piece);
        ASSERT_FALSE(asHeader.empty());
        ASSERT_FALSE(asTrailer.empty());
        EXPECT_EQ(asHeader.front(), c.asHeader) << "as a header, in pieces of " << piece;
        EXPECT_EQ(asTrailer.front(), c.asTrailer) << "as a trailer field, in pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Trailers,
    ::testing::Values(
        TrailerCase{"Range", "GET /survey_qr.png HTTP/1.1\r\n" + host, "Range: bytes=0-10\r\n", "206", "200"},
        TrailerCase{"Host without a Host header", "GET / HTTP/1.1\r\n", "Host: 127.0.0.1:8080\r\n", "200", "400 close"},
        TrailerCase{"Connection: close", "GET / HTTP/1.1\r\n" + host, "Connection: close\r\n", "200 close", "200"},
        TrailerCase{"a foreign Origin on /shutdown", "GET /shutdown HTTP/1.1\r\n" + host,
                    "Origin: http://example.com\r\n", "403", "200"},
        TrailerCase{"Sec-Fetch-Site: cross-site on /shutdown", "GET /shutdown HTTP/1.1\r\n" + host,
                    "Sec-Fetch-Site: cross-site\r\n", "403", "200"}));

// A client that lets a deadline pass: a request it began gets 408 and the
// connection ends; between requests the connection just ends.
struct ExpiryCase {
    const char* what;
    std::string input;
    Conversation::Awaiting awaiting;
    std::vector<std::string> steps;  // the answers to `input`, then what expiry brings
};

std::ostream& operator<<(std::ostream& os, const ExpiryCase& c) { return os << c.what; }

class Expiry : public ::testing::TestWithParam<ExpiryCase> {};

TEST_P(Expiry, AnswersWhatWasBegunAndEndsTheRest) {
    const auto& c = GetParam();
    Conversation talk(site());
    std::vector<std::string> steps;
    std::string_view input = c.input;
    auto step = talk.next();
    while (step.kind != Conversation::Step::Kind::Read || !input.empty()) {
        if (step.kind == Conversation::Step::Kind::Answer) {
            steps.push_back(std::to_string(step.answer.status));
            step = talk.next();
            continue;
        }
        ASSERT_EQ(step.kind, Conversation::Step::Kind::Read);
        auto room = talk.space();
        const std::size_t n = std::min(room.size(), input.size());
        std::memcpy(room.data(), input.data(), n);
        input.remove_prefix(n);
        step = talk.received(n);
    }
    EXPECT_EQ(talk.awaiting(), c.awaiting);
    step = talk.expired();
    if (step.kind == Conversation::Step::Kind::Answer) {
        steps.push_back(std::to_string(step.answer.status) + (step.keepAlive ? "" : " close"));
        EXPECT_EQ(step.answer.body.flatten(), "408 Request Timeout\n");
    } else {
        steps.emplace_back(step.kind == Conversation::Step::Kind::End ? "end" : "other");
    }
    EXPECT_EQ(steps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Deadlines, Expiry,
    ::testing::Values(
        ExpiryCase{"a silent connection", "", Conversation::Awaiting::Request, {"end"}},
        ExpiryCase{"idle after an answer", get, Conversation::Awaiting::Request, {"200", "end"}},
        ExpiryCase{"a header block begun", "GET / HTTP/1.1\r\nHo", Conversation::Awaiting::Header, {"408 close"}},
        ExpiryCase{"a body under way", chunkedPost + "5\r\nab", Conversation::Awaiting::Body, {"408 close"}},
        ExpiryCase{"a second request begun after an answer",
                   get + "G",
                   Conversation::Awaiting::Header,
                   {"200", "408 close"}}));

// The answer to a request that reached the router is the router's, with
// the request's version; HEAD gets the length without the bytes.
TEST(Conversation, AnswersWhatTheRouterDecided) {
    Conversation talk(site());
    const std::string head = "HEAD /survey_qr.png HTTP/1.0\r\n" + host + "\r\n";
    auto room = talk.space();
    ASSERT_GE(room.size(), head.size());
    std::memcpy(room.data(), head.data(), head.size());
    auto step = talk.received(head.size());
    ASSERT_EQ(step.kind, Conversation::Step::Kind::Answer);
    EXPECT_EQ(step.answer.status, 200u);
    EXPECT_EQ(step.version, 10u);
    EXPECT_FALSE(step.keepAlive);
    EXPECT_EQ(step.answer.contentLength, testing::pngBytes.size());
    EXPECT_EQ(step.answer.body.size(), 0u);
}

}  // namespace
}  // namespace mossbeam
