/*
 * Feeds hand-built requests to route() and checks the one outcome it picks: a stored file, a
 * redirect, shutdown, options or a refusal. The path tests are tables in which describe() turns
 * both the expected and the actual result into text, so one comparison covers the kind and its
 * detail; the host and origin tests compare the kind alone. The fixture supplies a Site over the
 * lesson's dist tree and a request whose host is accepted, and a test changes only the parts it is
 * about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson_tree.hpp"
#include "router.hpp"

namespace mossbeam {
namespace {

using Kind = Route::Kind;

// The host and origin strings in the tables spell this number out as 4242, so a change here must
// be made there too.
constexpr std::uint16_t port = 4242;

class Router : public ::testing::Test {
protected:
    Site site{*testing::lessonStore().sub("dist"), port};

    // Version, origins and fetchSites keep their defaults, and a plain "/shutdown" built this way
    // is still accepted. The parameters are views, so callers keep their strings alive while the
    // result is in use.
    static RequestView request(std::string_view target, std::string_view method = "GET") {
        RequestView r;
        r.method = method;
        r.target = target;
        r.hosts = {"127.0.0.1:4242"};
        return r;
    }
};

// Expected outcome: a kind, plus the redirect target or the served file.
struct Expect {
    Kind kind;
    // Left empty for kinds that carry no detail, which lets a table row say just
    // {Kind::Forbidden}.
    std::string detail = {};
};

// The file is dereferenced only for Kind::File, the location read only for Kind::Redirect. A
// failed comparison then prints readable text such as "redirect ./?raw".
std::string describe(const Route& r) {
    switch (r.kind) {
        case Kind::Redirect: return "redirect " + r.location;
        case Kind::File: return "file " + std::string(r.file->name);
        case Kind::Shutdown: return "shutdown";
        case Kind::NotFound: return "not found";
        case Kind::BadRequest: return "bad request";
        case Kind::Forbidden: return "forbidden";
        case Kind::Options: return "options";
    }
    return "?";
}

// Must word redirects and files exactly as the overload above does. Those two return early because
// the blank Route has only its kind set; the other kinds share the overload's wording.
std::string describe(const Expect& e) {
    Route r;
    r.kind = e.kind;
    if (e.kind == Kind::Redirect) return "redirect " + e.detail;
    if (e.kind == Kind::File) return "file " + e.detail;
    return describe(r);
}

// Stored names keep the "dist/" prefix even though the Site is rooted at that folder.
const std::string page = "dist/index.html";

TEST_F(Router, AnswersEveryPathOfTheLesson) {
    struct Case {
        std::string target;
        Expect expect;
    };
    // Redirects here are relative: "assets/" seen from "/assets" leads to "/assets/". A query is
    // carried over, but a lone "?" is dropped, so "/index.html?" gives "./". Only the root's
    // index.html redirects; "/assets/index.html" names nothing stored and gets the page.
    const std::vector<Case> cases = {
        {"/", {Kind::File, page}},
        {"/?v=2", {Kind::File, page}},
        {"/index.html", {Kind::Redirect, "./"}},
        {"/index.html?raw", {Kind::Redirect, "./?raw"}},
        {"/index.html?", {Kind::Redirect, "./"}},
        {"/assets", {Kind::Redirect, "assets/"}},
        {"/assets?x=1&y", {Kind::Redirect, "assets/?x=1&y"}},
        {"/assets/", {Kind::File, page}},
        {"/assets/index-C-RbUFCU.js", {Kind::File, "dist/assets/index-C-RbUFCU.js"}},
        {"/assets/index-Bmlrz2VO.css", {Kind::File, "dist/assets/index-Bmlrz2VO.css"}},
        {"/survey_qr.png", {Kind::File, "dist/survey_qr.png"}},
        {"/survey_qr.png?cache=1", {Kind::File, "dist/survey_qr.png"}},
        // Names the tree does not hold land on the page document.
        {"/nope", {Kind::File, page}},
        {"/Survey_qr.png", {Kind::File, page}},
        {"/assets/index.html", {Kind::File, page}},
        {"/survey_qr.png/", {Kind::File, page}},
        {"/stage/2/", {Kind::File, page}},
        {"/etc/passwd", {Kind::File, page}},
        {"/dist/index.html", {Kind::File, page}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(describe(route(request(c.target), site)), describe(c.expect));
    }
}

TEST_F(Router, RedirectsUncleanPathsToTheirCleanForm) {
    struct Case {
        std::string target;
        Expect expect;
    };
    // These locations start at the root, unlike the relative ones above. Decoding comes before dot
    // segments are resolved: "/%2E%2E%2F%2E%2E%2Fsurvey_qr.png" becomes "/../../survey_qr.png",
    // and steps above the root are dropped, leaving "/survey_qr.png". Cleaning is one step of its
    // own, so "//shutdown" redirects and does not shut down, and "/assets/../index.html" goes to
    // "/index.html", which redirects again. An escaped "?" or "#" stays escaped, or it would start
    // a query or fragment.
    const std::vector<Case> cases = {
        {"//", {Kind::Redirect, "/"}},
        {"/a//b?q=1", {Kind::Redirect, "/a/b?q=1"}},
        {"/./survey_qr.png", {Kind::Redirect, "/survey_qr.png"}},
        {"/assets/./", {Kind::Redirect, "/assets/"}},
        {"/assets/../index.html", {Kind::Redirect, "/index.html"}},
        {"/..", {Kind::Redirect, "/"}},
        {"/../../etc/passwd", {Kind::Redirect, "/etc/passwd"}},
        {"/%2e%2e/etc/passwd", {Kind::Redirect, "/etc/passwd"}},
        {"/%2E%2E%2F%2E%2E%2Fsurvey_qr.png", {Kind::Redirect, "/survey_qr.png"}},
        {"/x%00/../y", {Kind::Redirect, "/y"}},
        {"/a/..%2F..%2F?z", {Kind::Redirect, "/?z"}},
        // Decoded control bytes go back escaped: no header can be injected.
        {"/a/../b%0d%0aSet-Cookie:%20x", {Kind::Redirect, "/b%0D%0ASet-Cookie:%20x"}},
        {"/a/../%3F%23", {Kind::Redirect, "/%3F%23"}},
        {"//shutdown", {Kind::Redirect, "/shutdown"}},
        {"/shutdown/.", {Kind::Redirect, "/shutdown"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(describe(route(request(c.target), site)), describe(c.expect));
    }
}

TEST_F(Router, DecodesPathsBeforeLookupAndRefusesBrokenOnes) {
    struct Case {
        std::string target;
        Expect expect;
    };
    // A decoded zero byte is part of the name and does not end it: "/index.html%00" is an unknown
    // name that gets the page, not the redirect of "/index.html". A "%" without two hex digits
    // makes the request bad, as do a target with no leading slash, another scheme and a user name.
    // The scheme matches in either case, and an absolute target with no path redirects to "/".
    const std::vector<Case> cases = {
        {"/assets%2Findex-C-RbUFCU.js", {Kind::File, "dist/assets/index-C-RbUFCU.js"}},
        {"/survey%5fqr.png", {Kind::File, "dist/survey_qr.png"}},
        {"/%00", {Kind::File, page}},
        {"/index.html%00", {Kind::File, page}},
        {"/%2e", {Kind::Redirect, "/"}},
        {"/%zz", {Kind::BadRequest}},
        {"/a%", {Kind::BadRequest}},
        {"*", {Kind::BadRequest}},
        {"nonsense", {Kind::BadRequest}},
        {"ftp://127.0.0.1:4242/", {Kind::BadRequest}},
        {"http://user@127.0.0.1:4242/", {Kind::BadRequest}},
        // Absolute form: the authority in the target decides, not Host.
        {"http://127.0.0.1:4242/survey_qr.png", {Kind::File, "dist/survey_qr.png"}},
        {"HTTP://localhost:4242/", {Kind::File, page}},
        {"http://127.0.0.1:4242", {Kind::Redirect, "/"}},
        {"http://evil.example/", {Kind::Forbidden}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(describe(route(request(c.target), site)), describe(c.expect));
    }
}

TEST_F(Router, ShutdownIsOneExactPathWithAnyMethod) {
    struct Case {
        std::string target;
        std::string method;
        Expect expect;
    };
    // The comparison is made on the decoded path without its query, so "/shut%64own" matches
    // because %64 is "d". It is exact otherwise: another case, a trailing slash or one more
    // character falls through to the page.
    const std::vector<Case> cases = {
        {"/shutdown", "GET", {Kind::Shutdown}},          {"/shutdown", "POST", {Kind::Shutdown}},
        {"/shutdown", "HEAD", {Kind::Shutdown}},         {"/shutdown", "BREW", {Kind::Shutdown}},
        {"/shutdown?now=1", "GET", {Kind::Shutdown}},    {"/shut%64own", "GET", {Kind::Shutdown}},
        {"/shutdown/", "GET", {Kind::File, page}},       {"/shutDown", "GET", {Kind::File, page}},
        {"/SHUTDOWN", "GET", {Kind::File, page}},        {"/shutdown2", "GET", {Kind::File, page}},
        {"/assets/shutdown", "GET", {Kind::File, page}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target);
        EXPECT_EQ(describe(route(request(c.target, c.method), site)), describe(c.expect));
    }
}

// The same "*" with GET is a bad request, so the method decides here.
TEST_F(Router, OptionsStarIsAnswered) { EXPECT_EQ(route(request("*", "OPTIONS"), site).kind, Kind::Options); }

TEST_F(Router, ServesOnlyUnderItsOwnHostNames) {
    struct Case {
        std::vector<std::string_view> hosts;
        unsigned version;
        Kind expect;
    };
    const std::vector<Case> cases = {
        {{"127.0.0.1:4242"}, 11, Kind::File},
        {{"localhost:4242"}, 11, Kind::File},
        {{"localhost:4242"}, 10, Kind::File},
        {{"127.0.0.1"}, 11, Kind::Forbidden},
        {{"localhost"}, 11, Kind::Forbidden},
        {{"127.0.0.1:4243"}, 11, Kind::Forbidden},
        {{"127.0.0.1:42420"}, 11, Kind::Forbidden},
        {{"evil.example:4242"}, 11, Kind::Forbidden},
        {{"LOCALHOST:4242"}, 11, Kind::Forbidden},
        {{"[::1]:4242"}, 11, Kind::Forbidden},
        {{"127.0.0.1:4242 "}, 11, Kind::Forbidden},
        {{""}, 11, Kind::Forbidden},
        {{}, 10, Kind::Forbidden},
        {{}, 11, Kind::BadRequest},
        {{"127.0.0.1:4242", "127.0.0.1:4242"}, 11, Kind::BadRequest},
    };
    for (const auto& c : cases) {
        std::string trace = "HTTP/" + std::to_string(c.version);
        for (auto h : c.hosts) trace += " Host=" + std::string(h);
        SCOPED_TRACE(trace);
        // The four targets would end as page, shutdown, redirect and file, so a refusal on all of
        // them shows that the host is judged before the path.
        for (std::string_view target : {"/", "/shutdown", "//x", "/survey_qr.png"}) {
            auto req = request(target);
            req.hosts = c.hosts;
            req.version = c.version;
            auto kind = route(req, site).kind;
            // File stands for an accepted host here. The targets then lead to different kinds, so
            // only Forbidden is ruled out.
            if (c.expect == Kind::File)
                EXPECT_NE(kind, Kind::Forbidden) << target;
            else
                EXPECT_EQ(kind, c.expect) << target;
        }
    }
}

TEST_F(Router, ShutdownFromAnotherSiteIsRefused) {
    struct Case {
        std::vector<std::string_view> origins;
        std::vector<std::string_view> sites;
        Kind expect;
    };
    // Both headers may be absent, but whatever is sent has to agree: one foreign origin beside a
    // good one refuses the request, and so does "cross-site" beside a matching origin. Scheme and
    // port count as part of the origin, so https or port 4243 is foreign. "same-site" is not
    // enough; only "same-origin" and "none" pass.
    const std::vector<Case> cases = {
        {{}, {}, Kind::Shutdown},
        {{"http://127.0.0.1:4242"}, {}, Kind::Shutdown},
        {{"http://localhost:4242"}, {"same-origin"}, Kind::Shutdown},
        {{}, {"none"}, Kind::Shutdown},
        {{}, {"same-origin"}, Kind::Shutdown},
        {{"http://evil.example"}, {}, Kind::Forbidden},
        {{"null"}, {}, Kind::Forbidden},
        {{"http://127.0.0.1:4243"}, {}, Kind::Forbidden},
        {{"https://127.0.0.1:4242"}, {}, Kind::Forbidden},
        {{"http://127.0.0.1:4242", "http://evil.example"}, {}, Kind::Forbidden},
        {{}, {"cross-site"}, Kind::Forbidden},
        {{}, {"same-site"}, Kind::Forbidden},
        {{}, {"Cross-Site"}, Kind::Forbidden},
        {{"http://127.0.0.1:4242"}, {"cross-site"}, Kind::Forbidden},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (auto o : c.origins) trace += " Origin=" + std::string(o);
        for (auto s : c.sites) trace += " Sec-Fetch-Site=" + std::string(s);
        SCOPED_TRACE(trace);
        auto req = request("/shutdown");
        req.origins = c.origins;
        req.fetchSites = c.sites;
        EXPECT_EQ(route(req, site).kind, c.expect);

        // The lesson's own files stay reachable whatever the request's origin.
        auto page = request("/survey_qr.png");
        page.origins = c.origins;
        page.fetchSites = c.sites;
        EXPECT_EQ(route(page, site).kind, Kind::File);
    }
}

TEST(RouterWithoutPage, ReportsAMissingPageDocument) {
    // Static because a Store hands out pointers to the given bytes, not copies, so they have to
    // outlive it.
    static const unsigned char x[] = {'x'};
    Site site{*Store({{"dist/other.txt", x, 1}}).sub("dist"), port};
    RequestView req;
    req.method = "GET";
    req.hosts = {"127.0.0.1:4242"};
    // Without index.html both the root and the fallback for unknown names have nothing to serve.
    // The stored file below is still found.
    for (std::string_view target : {"/", "/missing"}) {
        req.target = target;
        EXPECT_EQ(route(req, site).kind, Kind::NotFound) << target;
    }
    req.target = "/other.txt";
    EXPECT_EQ(route(req, site).kind, Kind::File);
}

}  // namespace
}  // namespace mossbeam
