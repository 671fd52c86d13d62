#include "conversation.hpp"

#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>

#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http/error.hpp>

#include "ascii.hpp"
#include "framing.hpp"

namespace mossbeam {

namespace beast = boost::beast;
namespace http = beast::http;
using error_code = beast::error_code;
using Request = http::request<DiscardBody>;

namespace {

std::string_view sv(beast::string_view s) { return {s.data(), s.size()}; }

Framing framingOf(const Request& req) {
    Framing framing;
    framing.version = req.version();
    for (const auto& field : req) {
        if (field.name() == http::field::transfer_encoding)
            framing.transferEncodings.push_back(sv(field.value()));
        else if (field.name() == http::field::content_length)
            framing.contentLength = true;
    }
    return framing;
}

RequestView viewOf(const Request& req) {
    RequestView view;
    view.method = sv(req.method_string());
    view.target = sv(req.target());
    view.version = req.version();
    for (const auto& field : req) {
        switch (field.name()) {
            case http::field::host: view.hosts.push_back(sv(field.value())); break;
            case http::field::origin: view.origins.push_back(sv(field.value())); break;
            case http::field::range:
                if (view.range.empty()) view.range = sv(field.value());
                break;
            case http::field::if_range: view.hasIfRange = true; break;
            default:
                if (equalsNoCase(sv(field.name_string()), "sec-fetch-site"))
                    view.fetchSites.push_back(sv(field.value()));
        }
    }
    return view;
}

}  // namespace

Conversation::Conversation(const Site& site, std::size_t limit) : site_(site), limit_(limit), buffer_(limit) {}

boost::asio::mutable_buffer Conversation::space() {
    // Never past the limit: a line or block that fills the buffer without
    // ending is refused rather than waited for.
    return buffer_.prepare(beast::read_size(buffer_, std::size_t{64} * 1024));
}

Conversation::Step Conversation::received(std::size_t n) {
    buffer_.commit(n);
    return parse();
}

Conversation::Step Conversation::ended() {
    Step step;
    const bool between = buffer_.size() == 0 && (!parser_ || !parser_->got_some());
    step.kind = between ? Step::Kind::End : Step::Kind::Drop;
    return step;
}

Conversation::Step Conversation::expired() {
    if (awaiting() == Awaiting::Request) return ended();
    return refuse(408);
}

Conversation::Awaiting Conversation::awaiting() const {
    if (buffer_.size() == 0 && (!parser_ || !parser_->got_some())) return Awaiting::Request;
    if (!parser_ || !parser_->is_header_done()) return Awaiting::Header;
    return Awaiting::Body;
}

Conversation::Step Conversation::next() { return parse(); }

Conversation::Step Conversation::parse() {
    try {
        for (;;) {
            if (!parser_) {
                parser_.emplace();
                parser_->header_limit(static_cast<std::uint32_t>(limit_));
                // Request bodies are read and dropped, so their size costs
                // nothing. (A numeric limit rather than none: Boost 1.74
                // compares a Content-Length against an empty limit as if it
                // were exceeded.)
                parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
                headerChecked_ = false;
            }
            if (buffer_.size() == 0) return Step{};

            error_code ec;
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more || (!ec && used == 0 && !parser_->is_done())) {
                // What waits in the buffer is one unfinished line or block.
                if (buffer_.size() >= buffer_.max_size()) return refuse(431);
                return Step{};
            }
            // A request the parser cannot read is answered once, then the
            // connection ends: the rest of its stream has no trustworthy framing.
            if (ec) return refuse(ec == http::error::header_limit ? 431 : 400);

            if (parser_->is_header_done() && !headerChecked_) {
                headerChecked_ = true;
                const auto& req = parser_->get();
                headerFields_ = static_cast<std::size_t>(std::distance(req.begin(), req.end()));
                // Where a body of doubtful length ends, the next request would
                // begin at a guess: refuse it and end the connection unread.
                if (!unambiguousFraming(framingOf(req))) return refuse(400);
                if (!parser_->is_done() && req.version() >= 11 &&
                    equalsNoCase(sv(req[http::field::expect]), "100-continue")) {
                    Step step;
                    step.kind = Step::Kind::Continue;
                    return step;
                }
            }
            if (parser_->is_done()) return answer();
        }
    } catch (const std::length_error&) {
        // The parser's fields refuse a name or value too long to hold.
        return refuse(431);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return refuse(500);
    }
}

Conversation::Step Conversation::refuse(unsigned status) {
    Step step;
    step.kind = Step::Kind::Answer;
    const bool known = parser_ && parser_->is_header_done();
    step.answer = errorReply(status, known ? sv(parser_->get().method_string()) : "GET");
    step.keepAlive = false;
    return step;
}

Conversation::Step Conversation::answer() {
    // The parser adds the trailer fields to the header's. They arrive after
    // the body, when whatever sent the request may no longer vouch for them
    // (a proxy checks the Host of the header block), so none may pass for a
    // header: not the Host, Origin or Sec-Fetch-Site the checks read, not a
    // Range, not a Connection that would end or keep the connection.
    auto& req = parser_->get();
    auto trailer = req.begin();
    std::advance(trailer, static_cast<std::ptrdiff_t>(headerFields_));
    while (trailer != req.end()) trailer = req.erase(trailer);

    Step step;
    step.kind = Step::Kind::Answer;
    step.version = req.version();
    try {
        const RequestView view = viewOf(req);
        step.answer = reply(view, route(view, site_));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        step.answer = errorReply(500, sv(req.method_string()));
    }
    step.keepAlive = req.keep_alive() && !step.answer.close;
    parser_.reset();
    return step;
}

}  // namespace mossbeam
