// Request targets against path cleaning, escaping, the store's path rules
// and the router. Whatever the target, the only bytes a route may serve are
// those of the four lesson files, and nothing sent back in a Location may
// break out of the header.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "lesson_tree.hpp"
#include "paths.hpp"
#include "router.hpp"
#include "store.hpp"

using namespace mossbeam;

namespace {

constexpr std::string_view secretBytes = "outside the served root";

// The lesson beside entries that must never be reached from "dist".
const Store& wholeTree() {
    static const Store tree = [] {
        const Store lesson = testing::lessonStore();
        std::vector<StoredFile> files;
        for (const auto& e : lesson.entries())
            if (!e.folder) files.push_back({e.name, e.data, e.size});
        files.push_back({"secret.txt", testing::bytesOf(secretBytes), secretBytes.size()});
        files.push_back({"dist-old/index.html", testing::bytesOf(secretBytes), secretBytes.size()});
        files.push_back({"private/dist/index.html", testing::bytesOf(secretBytes), secretBytes.size()});
        return Store(files);
    }();
    return tree;
}

const Site& site() {
    static const Site s{*wholeTree().sub("dist"), 8080};
    return s;
}

bool isLessonFile(const Store::Entry& e) {
    for (auto bytes : {testing::indexBytes, testing::pngBytes, testing::cssBytes, testing::jsBytes})
        if (e.data == testing::bytesOf(bytes) && e.size == bytes.size()) return !e.folder;
    return false;
}

bool isElementClean(std::string_view path) {
    // Rooted, no empty element except a final one (the trailing slash), and
    // no "." or "..".
    if (path.empty() || path[0] != '/') return false;
    std::size_t start = 1;
    while (start < path.size()) {
        auto slash = path.find('/', start);
        auto elem = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (elem.empty() || elem == "." || elem == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool safeInHeader(std::string_view value) {
    for (unsigned char c : value)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

void checkRoute(std::string target) {
    RequestView req;
    req.method = "GET";
    req.target = target;
    std::string host = "127.0.0.1:8080";
    req.hosts.push_back(host);
    auto r = route(req, site());
    switch (r.kind) {
        case Route::Kind::File: FUZZ_CHECK(r.file && isLessonFile(*r.file)); break;
        case Route::Kind::Redirect:
            FUZZ_CHECK(!r.location.empty());
            FUZZ_CHECK(safeInHeader(r.location));
            // Never off to another host: "//evil" would be one.
            FUZZ_CHECK(r.location.rfind("//", 0) != 0);
            break;
        case Route::Kind::NotFound:
            FUZZ_CHECK(false);  // the page document is always there
            break;
        default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    const auto clean = cleanPath(in);
    FUZZ_CHECK(isElementClean(clean));
    FUZZ_CHECK(cleanPath(clean) == clean);

    const auto escaped = escapePath(in);
    FUZZ_CHECK(safeInHeader(escaped));
    FUZZ_CHECK(escaped.find_first_of("?#") == std::string::npos);
    const auto decoded = percentDecode(escaped);
    FUZZ_CHECK(decoded && *decoded == in);
    FUZZ_CHECK(safeInHeader(escapeQuery(in)));

    // The store's rules alone must keep every name inside the served root.
    if (auto e = site().root.lookup(in)) {
        FUZZ_CHECK(Store::validName(in));
        FUZZ_CHECK(e->folder || isLessonFile(*e));
        if (in != ".") FUZZ_CHECK(e->name == "dist/" + std::string(in));
    }

    checkRoute(std::string(in));
    checkRoute("/" + std::string(in));
    return 0;
}
