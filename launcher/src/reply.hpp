#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "router.hpp"

namespace mossbeam {

// A response body as a list of pieces: most point straight into the stored
// files, a few (multipart part headers, error texts) into `own`. Pieces
// into `own` are kept as offsets so moving the payload never invalidates
// them.
class Payload {
public:
    struct Piece {
        const char* data;  // null: `offset` counts into own()
        std::size_t offset;
        std::size_t size;
    };

    void addStatic(std::string_view bytes);
    void addOwned(std::string_view bytes);

    const std::vector<Piece>& pieces() const { return pieces_; }
    const std::string& own() const { return own_; }
    std::uint64_t size() const { return size_; }
    std::string_view view(const Piece& p) const {
        return p.data ? std::string_view(p.data, p.size) : std::string_view(own_).substr(p.offset, p.size);
    }
    std::string flatten() const;

private:
    std::vector<Piece> pieces_;
    std::string own_;
    std::uint64_t size_ = 0;
};

struct Reply {
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    Payload body;                     // empty for HEAD
    std::uint64_t contentLength = 0;  // what a GET would carry
    bool close = false;               // the connection cannot be reused
    bool shutdown = false;            // end the program after this answer

    // The first header of that name, or "" (names compared without case).
    std::string_view header(std::string_view name) const;
};

// The closing text of the shutdown route, UTF-8.
inline constexpr std::string_view closingText = "已关闭体验版，可以关闭浏览器页面。";
static_assert(closingText.size() == 51, "the closing text must be stored as UTF-8");

std::string_view contentTypeFor(std::string_view name);

// Produces a fresh multipart boundary.
using BoundarySource = std::function<std::string()>;
std::string randomBoundary();

Reply reply(const RequestView& req, const Route& route, const BoundarySource& boundary = randomBoundary);

// Answers for requests that never reached the router.
Reply errorReply(unsigned status, std::string_view method = "GET");

}  // namespace mossbeam
