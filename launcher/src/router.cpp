#include "router.hpp"

#include "ascii.hpp"
#include "paths.hpp"

namespace mossbeam {

namespace {

constexpr std::string_view indexName = "index.html";
constexpr std::string_view shutdownPath = "/shutdown";

Route make(Route::Kind kind) {
    Route r;
    r.kind = kind;
    return r;
}

Route redirect(std::string location, std::string_view query) {
    Route r;
    r.kind = Route::Kind::Redirect;
    r.location = std::move(location);
    if (!query.empty()) {
        r.location.push_back('?');
        r.location += escapeQuery(query);
    }
    return r;
}

Route serve(const Store::Entry& e) {
    Route r;
    r.kind = Route::Kind::File;
    r.file = e;
    return r;
}

// Only the names a browser on this machine uses for the lesson. Anything
// else means a page reached us under a foreign name (DNS rebinding).
bool isOwnHost(std::string_view host, std::uint16_t port) {
    auto p = std::to_string(port);
    return host == "127.0.0.1:" + p || host == "localhost:" + p;
}

bool isOwnOrigin(std::string_view origin, std::uint16_t port) {
    constexpr std::string_view scheme = "http://";
    return origin.substr(0, scheme.size()) == scheme && isOwnHost(origin.substr(scheme.size()), port);
}

// Another web page in the student's browser must not be able to end the
// lesson; a typed address or a command-line client carries no such marks.
bool isCrossSite(const RequestView& req, std::uint16_t port) {
    for (auto origin : req.origins)
        if (!isOwnOrigin(origin, port)) return true;
    for (auto site : req.fetchSites)
        if (equalsNoCase(site, "cross-site") || equalsNoCase(site, "same-site")) return true;
    return false;
}

Route serveIndexDocument(const Store& root) {
    auto index = root.lookup(indexName);
    if (!index || index->folder) return make(Route::Kind::NotFound);
    return serve(*index);
}

}  // namespace

Route route(const RequestView& req, const Site& site) {
    std::string_view target = req.target;
    std::string_view host;
    bool absolute = false;

    if (target == "*") {
        if (req.method != "OPTIONS") return make(Route::Kind::BadRequest);
    } else if (target.empty() || target.front() != '/') {
        // Absolute form: the authority in the target stands for Host.
        auto sep = target.find("://");
        if (sep == std::string_view::npos) return make(Route::Kind::BadRequest);
        auto scheme = target.substr(0, sep);
        if (!equalsNoCase(scheme, "http") && !equalsNoCase(scheme, "https")) return make(Route::Kind::BadRequest);
        target.remove_prefix(sep + 3);
        auto end = target.find_first_of("/?");
        host = target.substr(0, end);
        if (host.find('@') != std::string_view::npos) return make(Route::Kind::BadRequest);
        target.remove_prefix(end == std::string_view::npos ? target.size() : end);
        absolute = true;
    }

    if (req.hosts.size() > 1 || (req.version >= 11 && req.hosts.empty())) return make(Route::Kind::BadRequest);
    if (!absolute) {
        if (req.hosts.empty()) return make(Route::Kind::Forbidden);
        host = req.hosts.front();
    }
    if (!isOwnHost(host, site.port)) return make(Route::Kind::Forbidden);
    if (req.target == "*") return make(Route::Kind::Options);

    auto qmark = target.find('?');
    std::string_view rawPath = target.substr(0, qmark);
    std::string_view query = qmark == std::string_view::npos ? std::string_view() : target.substr(qmark + 1);

    auto decoded = percentDecode(rawPath);
    if (!decoded) return make(Route::Kind::BadRequest);
    const std::string& path = *decoded;

    auto clean = cleanPath(path);
    if (clean != path) return redirect(escapePath(clean), query);

    if (path == shutdownPath) {
        if (isCrossSite(req, site.port)) return make(Route::Kind::Forbidden);
        return make(Route::Kind::Shutdown);
    }

    // Index handler: a name the tree does not hold gets the page document,
    // so any address inside the lesson lands on its start.
    std::string_view name = std::string_view(path).substr(1);
    if (name.empty()) name = indexName;
    auto entry = site.root.lookup(name);
    if (!entry) return serveIndexDocument(site.root);

    // File server: the page document lives only at its folder's address,
    // and folders only with their trailing slash.
    constexpr std::string_view indexSuffix = "/index.html";
    if (path.size() >= indexSuffix.size() &&
        path.compare(path.size() - indexSuffix.size(), indexSuffix.size(), indexSuffix) == 0)
        return redirect("./", query);
    // A name with a trailing slash never passes the path rules, so a folder
    // found here was asked for without one.
    if (entry->folder) {
        auto base = std::string_view(path).substr(path.rfind('/') + 1);
        return redirect(escapePath(base) + "/", query);
    }
    return serve(*entry);
}

}  // namespace mossbeam
