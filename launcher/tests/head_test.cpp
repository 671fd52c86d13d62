/*
 * Compares renderHead with Boost.Beast's serializer, which acts as the reference. Replies come
 * from reply() and errorReply(), so the heads cover the kinds of answer those produce. Each one is
 * rendered for both HTTP versions, with and without keep-alive, and must match beastWhole byte for
 * byte once the body is appended.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <boost/beast/http.hpp>

#include "head.hpp"
#include "lesson_tree.hpp"
#include "reply.hpp"

namespace mossbeam {
namespace {

namespace http = boost::beast::http;

// Both sides get this same fixed text, so the comparison doesn't depend on the clock.
constexpr std::string_view date = "Tue, 15 Dec 2026 16:30:00 GMT";

// The whole answer as Beast's own serializer writes it in one piece.
std::string beastWhole(const Reply& answer, bool keepAlive, unsigned version) {
    // The calls below fix the field order, and the comparison is exact: Date, the reply's own
    // headers, Content-Length, then Connection.
    http::response<http::string_body> res;
    res.version(version);
    res.result(answer.status);
    res.set(http::field::date, boost::beast::string_view(date.data(), date.size()));
    for (const auto& [name, value] : answer.headers) res.set(name, value);
    // Set from the reply rather than from the body, because a HEAD answer states a length while
    // its body is empty.
    res.content_length(answer.contentLength);
    // Needs the version set above: Beast writes "close" only for 1.1 and "keep-alive" only for
    // 1.0, since the other two cases are the defaults.
    res.keep_alive(keepAlive);
    res.body() = answer.body.flatten();
    std::ostringstream os;
    os << res;
    return os.str();
}

TEST(Head, IsWhatBeastWritesBeforeTheBody) {
    Store root = *testing::lessonStore().sub("dist");
    auto request = [](std::string_view method, std::string_view range = {}) {
        RequestView r;
        r.method = method;
        r.target = "/";
        r.range = range;
        return r;
    };
    auto routed = [&](Route::Kind kind, std::string_view name = {}, std::string location = {}) {
        Route r;
        r.kind = kind;
        if (!name.empty()) r.file = root.lookup(name);
        r.location = std::move(location);
        return r;
    };
    // A fixed boundary keeps the multipart case the same from run to run.
    auto boundary = [] { return std::string("BOUNDARY"); };
    struct Case {
        std::string what;
        Reply answer;
    };
    const std::vector<Case> cases = {
        {"page", reply(request("GET"), routed(Route::Kind::File, "index.html"), boundary)},
        {"script for HEAD", reply(request("HEAD"), routed(Route::Kind::File, "assets/index-C-RbUFCU.js"), boundary)},
        {"one range", reply(request("GET", "bytes=0-9"), routed(Route::Kind::File, "survey_qr.png"), boundary)},
        {"two ranges", reply(request("GET", "bytes=0-9,-5"), routed(Route::Kind::File, "survey_qr.png"), boundary)},
        {"past the end", reply(request("GET", "bytes=999999-"), routed(Route::Kind::File, "survey_qr.png"), boundary)},
        {"redirect", reply(request("GET"), routed(Route::Kind::Redirect, {}, "assets/?v=1"), boundary)},
        {"shutdown", reply(request("POST"), routed(Route::Kind::Shutdown), boundary)},
        {"forbidden", reply(request("GET"), routed(Route::Kind::Forbidden), boundary)},
        {"bad request", errorReply(400)},
        {"header too large", errorReply(431)},
        {"failure for HEAD", errorReply(500, "HEAD")},
    };
    // Shared by all iterations on purpose: renderHead has to replace the old content, as leftovers
    // from the previous head would fail the next comparison.
    std::string head;
    for (const auto& c : cases) {
        for (unsigned version : {10u, 11u}) {
            for (bool keepAlive : {true, false}) {
                SCOPED_TRACE(c.what + " HTTP/" + std::to_string(version) + (keepAlive ? " keep-alive" : " close"));
                renderHead(c.answer, keepAlive, version, date, head);
                EXPECT_EQ(head + c.answer.body.flatten(), beastWhole(c.answer, keepAlive, version));
                EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
            }
        }
    }
}

}  // namespace
}  // namespace mossbeam
