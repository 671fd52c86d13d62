#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store.hpp"

namespace mossbeam {

// What the router needs to know of a request. Views point into the parsed
// request and live as long as it does.
struct RequestView {
    std::string_view method;
    std::string_view target;              // exactly as on the request line
    unsigned version = 11;                // 10 or 11
    std::vector<std::string_view> hosts;  // every Host field
    std::vector<std::string_view> origins;
    std::vector<std::string_view> fetchSites;  // Sec-Fetch-Site
    std::string_view range;
    bool hasIfRange = false;
};

// The lesson as served: the folder tree and the port the listener got.
struct Site {
    Store root;
    std::uint16_t port = 0;
};

// The decision taken for one request, before any byte of the answer.
struct Route {
    enum class Kind {
        Shutdown,    // answer the closing text, then end the program
        Redirect,    // 301 to `location`
        File,        // serve `file`
        NotFound,    // the tree lacks the page document
        BadRequest,  // unusable target or Host fields
        Forbidden,   // wrong Host, or a shutdown from another site
        Options,     // "OPTIONS *"
    };
    Kind kind = Kind::NotFound;
    std::string location;
    std::optional<Store::Entry> file;
};

Route route(const RequestView& req, const Site& site);

}  // namespace mossbeam
