/*
 * Builds the complete answer for a routed request: status, headers, body and the flags for what
 * happens to the connection and the program afterwards. reply() picks the answer by route kind;
 * files go through planRanges, whose verdict decides between 200, 206 and 416. Answers with a body
 * pass it to finish() last, since the content length is taken from the assembled payload. File
 * bytes are referenced and not copied, so the storage behind them must stay alive until the body
 * has been sent.
 */
#include "reply.hpp"

#include <random>

#include "ascii.hpp"
#include "ranges.hpp"

namespace mossbeam {

// Keeps only a pointer to the bytes, so they must outlive the payload: stored files and string
// literals qualify, a local string does not.
void Payload::addStatic(std::string_view bytes) {
    pieces_.push_back({bytes.data(), 0, bytes.size()});
    size_ += bytes.size();
}

void Payload::addOwned(std::string_view bytes) {
    // The offset is read before the append, so it marks where the new bytes will land. A pointer
    // would not do, because a later append may move the buffer.
    pieces_.push_back({nullptr, own_.size(), bytes.size()});
    own_.append(bytes);
    size_ += bytes.size();
}

std::string Payload::flatten() const {
    std::string out;
    out.reserve(static_cast<std::size_t>(size_));
    for (const auto& p : pieces_) out.append(view(p));
    return out;
}

// The result is a view into this reply's headers and ends with them or with a change to that
// entry.
std::string_view Reply::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (equalsNoCase(n, name)) return v;
    return {};
}

std::string_view contentTypeFor(std::string_view name) {
    auto dot = name.rfind('.');
    auto slash = name.rfind('/');
    // A dot before the last slash belongs to a folder name, so "v1.2/readme" has no extension. The
    // extension is then compared exactly, case included.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    auto ext = name.substr(dot);
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".png") return "image/png";
    return "application/octet-stream";
}

std::string randomBoundary() {
    // One engine per thread, seeded on that thread's first call, so concurrent requests share no
    // state and need no lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string out(60, '0');
    // The low four bits of each draw pick one hex digit. Sixty of them stay within the 70
    // characters that multipart allows for a boundary.
    for (auto& c : out) c = digits[engine() & 15];
    return out;
}

namespace {

bool isHead(std::string_view method) { return method == "HEAD"; }

// Fills the body unless the request was HEAD, which gets the same headers
// (Content-Length included) and nothing after them.
void finish(Reply& r, std::string_view method, Payload body) {
    r.contentLength = body.size();
    if (!isHead(method)) r.body = std::move(body);
}

// The text is held by pointer through addStatic, so callers must pass something lasting, such as a
// literal.
Reply textReply(unsigned status, std::string_view method, std::string_view text) {
    Reply r;
    r.status = status;
    r.headers = {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}};
    Payload body;
    body.addStatic(text);
    finish(r, method, std::move(body));
    return r;
}

// The end in the header is inclusive: start 0, length 500 and size 1000 give "bytes 0-499/1000".
// The length must be at least 1, which planRanges ensures for the ranges it returns.
std::string contentRange(std::uint64_t start, std::uint64_t length, std::uint64_t size) {
    return "bytes " + std::to_string(start) + "-" + std::to_string(start + length - 1) + "/" + std::to_string(size);
}

Reply fileReply(const RequestView& req, const Store::Entry& file, const BoundarySource& boundary) {
    Reply r;
    const std::string_view type = contentTypeFor(file.name);
    const std::string_view bytes = file.bytes();
    const std::uint64_t size = bytes.size();
    r.headers.emplace_back("Accept-Ranges", "bytes");

    // Ranges are defined for GET (and so HEAD) only. With If-Range we have
    // no validator that could ever match, so the whole file is the answer.
    RangePlan plan;
    // For other methods, or with If-Range present, the plan keeps its default kind, Whole.
    if ((req.method == "GET" || isHead(req.method)) && !req.hasIfRange) plan = planRanges(req.range, size);

    Payload body;
    switch (plan.kind) {
        case RangePlan::Kind::Whole:
            r.status = 200;
            r.headers.emplace_back("Content-Type", type);
            body.addStatic(bytes);
            break;
        case RangePlan::Kind::Unsatisfiable:
            r.status = 416;
            r.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
            r.headers.emplace_back("X-Content-Type-Options", "nosniff");
            body.addStatic("416 Range Not Satisfiable\n");
            break;
        case RangePlan::Kind::Partial:
            r.status = 206;
            // A single range is sent bare with its own Content-Range; only two or more need the
            // multipart wrapping.
            if (plan.ranges.size() == 1) {
                const auto& one = plan.ranges.front();
                r.headers.emplace_back("Content-Range", contentRange(one.start, one.length, size));
                r.headers.emplace_back("Content-Type", type);
                body.addStatic(bytes.substr(static_cast<std::size_t>(one.start), static_cast<std::size_t>(one.length)));
            } else {
                const std::string mark = boundary();
                r.headers.emplace_back("Content-Type", "multipart/byteranges; boundary=" + mark);
                bool first = true;
                for (const auto& part : plan.ranges) {
                    // The line break before a later delimiter ends the previous part's data; the
                    // first delimiter has no data before it.
                    std::string head = first ? "--" : "\r\n--";
                    first = false;
                    head += mark;
                    head += "\r\nContent-Range: " + contentRange(part.start, part.length, size);
                    head += "\r\nContent-Type: ";
                    head += type;
                    head += "\r\n\r\n";
                    // The part header is a local string and must be copied into the payload, while
                    // the file bytes after it are only pointed at. Two ranges thus make five
                    // pieces: header, data, header, data and the closing delimiter.
                    body.addOwned(head);
                    body.addStatic(
                        bytes.substr(static_cast<std::size_t>(part.start), static_cast<std::size_t>(part.length)));
                }
                body.addOwned("\r\n--" + mark + "--\r\n");
            }
            break;
    }
    // Runs after the last piece is added, so the length of a multipart answer counts the part
    // headers and delimiters too.
    finish(r, req.method, std::move(body));
    return r;
}

}  // namespace

// 403 and 404 leave the connection reusable; the other answers mark it for closing. A status
// without a case of its own is answered as 500.
Reply errorReply(unsigned status, std::string_view method) {
    switch (status) {
        case 400: {
            auto r = textReply(400, method, "400 Bad Request\n");
            r.close = true;
            return r;
        }
        case 403: return textReply(403, method, "403 Forbidden\n");
        case 404: return textReply(404, method, "404 Not Found\n");
        case 408: {
            auto r = textReply(408, method, "408 Request Timeout\n");
            r.close = true;
            return r;
        }
        case 431: {
            auto r = textReply(431, method, "431 Request Header Fields Too Large\n");
            r.close = true;
            return r;
        }
        default: {
            auto r = textReply(500, method, "500 Internal Server Error\n");
            r.close = true;
            return r;
        }
    }
}

Reply reply(const RequestView& req, const Route& route, const BoundarySource& boundary) {
    switch (route.kind) {
        case Route::Kind::Shutdown: {
            Reply r;
            r.status = 200;
            r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
            Payload body;
            body.addStatic(closingText);
            finish(r, req.method, std::move(body));
            // Set whatever the method, so a HEAD request for this route asks for the end of the
            // program as well.
            r.shutdown = true;
            return r;
        }
        case Route::Kind::Redirect: {
            Reply r;
            r.status = 301;
            r.headers.emplace_back("Location", route.location);
            // No body is added, so contentLength keeps its default of 0.
            return r;
        }
        // A route of kind File must carry its entry, because it is dereferenced here.
        case Route::Kind::File: return fileReply(req, *route.file, boundary);
        case Route::Kind::Options: {
            Reply r;
            r.status = 200;
            return r;
        }
        case Route::Kind::BadRequest: return errorReply(400, req.method);
        case Route::Kind::Forbidden: return errorReply(403, req.method);
        case Route::Kind::NotFound: return errorReply(404, req.method);
    }
    // Reached only if the kind matches none of the cases above.
    return errorReply(500, req.method);
}

}  // namespace mossbeam
