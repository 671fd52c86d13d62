/*
 * Checks what reply() builds from a request and a routing decision: status, headers, length, body,
 * and the close and shutdown flags. The Replies fixture makes requests and file routes over the
 * small lesson tree, so no router or network takes part. File answers are compared with the stored
 * bytes, in places by address as well. errorReply, contentTypeFor and randomBoundary are tested
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson_tree.hpp"
#include "reply.hpp"

namespace mossbeam {
namespace {

class Replies : public ::testing::Test {
protected:
    // Rooted at "dist", so the names passed to file() leave that prefix out.
    Store root = *testing::lessonStore().sub("dist");

    Route file(std::string_view name) const {
        Route r;
        r.kind = Route::Kind::File;
        r.file = root.lookup(name);
        return r;
    }

    // The defaults make a plain GET; a test that needs If-Range sets the flag on the result.
    static RequestView request(std::string_view method = "GET", std::string_view range = {}) {
        RequestView r;
        r.method = method;
        r.target = "/";
        r.range = range;
        return r;
    }

    // Passed as reply()'s boundary source, so multipart answers can be compared as exact text and
    // two calls agree on their Content-Type.
    static std::string fixedBoundary() { return "BOUNDARY"; }
};

TEST(ContentType, FollowsTheExtensionTable) {
    struct Case {
        std::string_view name, type;
    };
    // The last row has its dot in a directory name: only a dot in the final path component starts
    // an extension.
    const std::vector<Case> cases = {
        {"dist/index.html", "text/html; charset=utf-8"},
        {"dist/assets/index-Bmlrz2VO.css", "text/css; charset=utf-8"},
        {"dist/assets/index-C-RbUFCU.js", "text/javascript; charset=utf-8"},
        {"dist/survey_qr.png", "image/png"},
        {"notes.txt", "application/octet-stream"},
        {"noext", "application/octet-stream"},
        {"a.js/noext", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(contentTypeFor(c.name), c.type);
    }
}

TEST_F(Replies, WholeFileComesStraightFromStorage) {
    struct Case {
        std::string_view name, type, bytes;
    };
    const std::vector<Case> cases = {
        {"index.html", "text/html; charset=utf-8", testing::indexBytes},
        {"assets/index-Bmlrz2VO.css", "text/css; charset=utf-8", testing::cssBytes},
        {"assets/index-C-RbUFCU.js", "text/javascript; charset=utf-8", testing::jsBytes},
        {"survey_qr.png", "image/png", testing::pngBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // Methods other than GET get the file as well; there is no 405 answer.
        for (std::string_view method : {"GET", "POST", "DELETE"}) {
            auto r = reply(request(method), file(c.name));
            EXPECT_EQ(r.status, 200u);
            EXPECT_EQ(r.header("Content-Type"), c.type);
            EXPECT_EQ(r.header("Accept-Ranges"), "bytes");
            // An empty string is how header() shows a field that isn't there, so these two lines
            // pin that no validators are sent.
            EXPECT_EQ(r.header("Last-Modified"), "");
            EXPECT_EQ(r.header("ETag"), "");
            EXPECT_EQ(r.contentLength, c.bytes.size());
            EXPECT_EQ(r.body.flatten(), c.bytes);
            // An ASSERT, because the next line indexes the first piece and must not run on an
            // empty list.
            ASSERT_EQ(r.body.pieces().size(), 1u);
            EXPECT_EQ(r.body.pieces()[0].data, c.bytes.data());
            EXPECT_FALSE(r.close);
            EXPECT_FALSE(r.shutdown);
        }
    }
}

TEST_F(Replies, HeadGetsTheHeadersOfGetWithoutABody) {
    // One entry for each shape of answer: whole file, single slice, multipart, and 416 for a start
    // past the end.
    const std::vector<std::string_view> ranges = {"", "bytes=0-3", "bytes=0-1,4-5", "bytes=999-"};
    for (auto range : ranges) {
        SCOPED_TRACE(std::string(range));
        auto get = reply(request("GET", range), file("assets/index-C-RbUFCU.js"), fixedBoundary);
        auto head = reply(request("HEAD", range), file("assets/index-C-RbUFCU.js"), fixedBoundary);
        EXPECT_EQ(head.status, get.status);
        EXPECT_EQ(head.headers, get.headers);
        EXPECT_EQ(head.contentLength, get.contentLength);
        // Without this the test could pass on a GET that had no body either, and would then say
        // nothing about HEAD.
        EXPECT_GT(get.body.size(), 0u);
        EXPECT_EQ(head.body.size(), 0u);
    }
}

TEST_F(Replies, SingleRangeIsASliceOfTheFile) {
    auto r = reply(request("GET", "bytes=7-12"), file("assets/index-C-RbUFCU.js"));
    EXPECT_EQ(r.status, 206u);
    EXPECT_EQ(r.header("Content-Range"), "bytes 7-12/" + std::to_string(testing::jsBytes.size()));
    EXPECT_EQ(r.header("Content-Type"), "text/javascript; charset=utf-8");
    // Positions are inclusive, so 7-12 is 12 - 7 + 1 = 6 bytes, the text "const " with its space.
    EXPECT_EQ(r.body.flatten(), testing::jsBytes.substr(7, 6));
    EXPECT_EQ(r.contentLength, 6u);
    // The slice points into the stored array at offset 7 rather than at a copy.
    EXPECT_EQ(r.body.pieces()[0].data, testing::jsBytes.data() + 7);
}

TEST_F(Replies, SeveralRangesMakeAMultipartBody) {
    const auto size = std::to_string(testing::cssBytes.size());
    // The stylesheet has 19 bytes, so the suffix "-2" becomes 17-18 in the second part.
    auto r = reply(request("GET", "bytes=0-3,-2"), file("assets/index-Bmlrz2VO.css"), fixedBoundary);
    EXPECT_EQ(r.status, 206u);
    EXPECT_EQ(r.header("Content-Type"), "multipart/byteranges; boundary=BOUNDARY");
    // A multipart answer has no Content-Range of its own; each part states its range instead.
    EXPECT_EQ(r.header("Content-Range"), "");
    const std::string tail(testing::cssBytes.substr(testing::cssBytes.size() - 2));
    // Only the first delimiter lacks a leading CRLF; later ones begin with the CRLF that ends the
    // part before them, and the closing one adds "--".
    const std::string expected =
        "--BOUNDARY\r\n"
        "Content-Range: bytes 0-3/" +
        size +
        "\r\n"
        "Content-Type: text/css; charset=utf-8\r\n"
        "\r\n"
        "body"
        "\r\n--BOUNDARY\r\n"
        "Content-Range: bytes " +
        std::to_string(testing::cssBytes.size() - 2) + "-" + std::to_string(testing::cssBytes.size() - 1) + "/" + size +
        "\r\n"
        "Content-Type: text/css; charset=utf-8\r\n"
        "\r\n" +
        tail + "\r\n--BOUNDARY--\r\n";
    EXPECT_EQ(r.body.flatten(), expected);
    // The length covers delimiters and part headers too, not just the 4 + 2 file bytes.
    EXPECT_EQ(r.contentLength, expected.size());
}

TEST_F(Replies, UnsatisfiableRangeNamesTheSize) {
    // A start past the end, an empty suffix and a malformed range all lead to the same 416.
    for (std::string_view range : {"bytes=500-", "bytes=-0", "bytes=x-y"}) {
        SCOPED_TRACE(std::string(range));
        auto r = reply(request("GET", range), file("survey_qr.png"));
        EXPECT_EQ(r.status, 416u);
        // The "*" stands in for the range; the size after it tells the client what it could ask
        // for, here 15.
        EXPECT_EQ(r.header("Content-Range"), "bytes */" + std::to_string(testing::pngBytes.size()));
        EXPECT_EQ(r.contentLength, r.body.size());
    }
}

TEST_F(Replies, RangesApplyOnlyToGetAndHeadWithoutIfRange) {
    auto post = reply(request("POST", "bytes=0-1"), file("survey_qr.png"));
    EXPECT_EQ(post.status, 200u);
    EXPECT_EQ(post.body.flatten(), testing::pngBytes);

    // The presence of If-Range is enough to ignore the range. As file answers carry neither ETag
    // nor Last-Modified, a client has no validator from them that could match.
    auto conditional = request("GET", "bytes=0-1");
    conditional.hasIfRange = true;
    auto r = reply(conditional, file("survey_qr.png"));
    EXPECT_EQ(r.status, 200u);
    EXPECT_EQ(r.body.flatten(), testing::pngBytes);
}

TEST_F(Replies, ShutdownAnswersTheClosingTextForAnyMethod) {
    Route shutdown;
    shutdown.kind = Route::Kind::Shutdown;
    for (std::string_view method : {"GET", "POST", "PUT"}) {
        SCOPED_TRACE(std::string(method));
        auto r = reply(request(method), shutdown);
        EXPECT_EQ(r.status, 200u);
        EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8");
        EXPECT_EQ(r.body.flatten(),
                  "\xE5\xB7\xB2\xE5\x85\xB3\xE9\x97\xAD\xE4\xBD\x93\xE9\xAA\x8C\xE7\x89\x88\xEF\xBC\x8C"
                  "\xE5\x8F\xAF\xE4\xBB\xA5\xE5\x85\xB3\xE9\x97\xAD\xE6\xB5\x8F\xE8\xA7\x88\xE5\x99\xA8"
                  "\xE9\xA1\xB5\xE9\x9D\xA2\xE3\x80\x82");
        // Content-Length counts UTF-8 bytes, not characters: the text has 17 characters of three
        // bytes each.
        EXPECT_EQ(r.contentLength, 51u);
        EXPECT_TRUE(r.shutdown);
    }
    auto head = reply(request("HEAD"), shutdown);
    // HEAD drops only the text; it still asks for the shutdown.
    EXPECT_TRUE(head.shutdown);
    EXPECT_EQ(head.contentLength, 51u);
    EXPECT_EQ(head.body.size(), 0u);
}

TEST_F(Replies, RedirectCarriesOnlyItsLocation) {
    Route redirect;
    redirect.kind = Route::Kind::Redirect;
    redirect.location = "./?raw";
    auto r = reply(request(), redirect);
    EXPECT_EQ(r.status, 301u);
    // The location is passed on as the route holds it, relative form and query included.
    EXPECT_EQ(r.header("Location"), "./?raw");
    EXPECT_EQ(r.contentLength, 0u);
    EXPECT_FALSE(r.close);
}

TEST_F(Replies, ErrorsSayWhetherTheConnectionCanGoOn) {
    struct Case {
        Route::Kind kind;
        unsigned status;
        bool close;
    };
    // Only the bad request ends the connection. After 403 or 404 the request itself was readable,
    // so the next one can follow on the same connection.
    const std::vector<Case> cases = {
        {Route::Kind::BadRequest, 400, true},
        {Route::Kind::Forbidden, 403, false},
        {Route::Kind::NotFound, 404, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Route route;
        route.kind = c.kind;
        auto r = reply(request(), route);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.close, c.close);
        EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8");
        EXPECT_EQ(r.contentLength, r.body.size());
        EXPECT_FALSE(r.shutdown);
    }
    // Built without a Route, for failures that come up before routing; it closes the connection
    // like the 400 above.
    auto tooLarge = errorReply(431);
    EXPECT_EQ(tooLarge.status, 431u);
    EXPECT_TRUE(tooLarge.close);
}

TEST(RandomBoundary, DiffersEachTime) {
    // Two draws can only show that the value isn't constant. The minimum of 32 characters keeps a
    // boundary long enough that it is unlikely to turn up inside a file's bytes.
    auto a = randomBoundary(), b = randomBoundary();
    EXPECT_NE(a, b);
    EXPECT_GE(a.size(), 32u);
}

}  // namespace
}  // namespace mossbeam
