#pragma once

#include <cstddef>
#include <optional>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>

#include "discard_body.hpp"
#include "reply.hpp"
#include "router.hpp"

namespace mossbeam {

// A request's header block, a chunk's size line with its extensions, and the
// trailer section after the last chunk are each held whole before they can
// be read; none may be longer than this.
inline constexpr std::size_t headLimit = std::size_t{64} * 1024;

// One connection's requests, read and answered apart from its socket: the
// session hands over the bytes that arrive and carries out each step that
// comes back. Whatever the bytes, the conversation holds no more than
// `limit` of them and throws nothing but std::bad_alloc (a server out of
// memory cannot promise its answers): a request that cannot be read or
// answered gets its error status, and that answer ends the connection.
// Only a request's header block decides how it is answered and whether
// the connection goes on; the trailer fields after a chunked body are
// read and dropped.
class Conversation {
public:
    // What the next bytes from the client are awaited for: the session
    // gives each its own time.
    enum class Awaiting {
        Request,  // nothing of a next request has come yet
        Header,   // the rest of a header block
        Body,     // the rest of a body, its chunk lines and trailer
    };

    struct Step {
        enum class Kind {
            Read,      // receive into space(), then call received()
            Continue,  // send "100 Continue", then call next()
            Answer,    // send `answer`; then call next() if keepAlive, else end the connection
            End,       // the client ended between two requests: end the connection
            Drop,      // the client ended inside a request: nothing can be answered
        };
        Kind kind = Kind::Read;
        Reply answer;
        bool keepAlive = false;
        unsigned version = 11;
    };

    explicit Conversation(const Site& site, std::size_t limit = headLimit);

    // Where the next bytes from the client go; never empty after a Read step.
    boost::asio::mutable_buffer space();
    // `n` bytes arrived in space().
    Step received(std::size_t n);
    // The client sent its last byte.
    Step ended();
    // The client took too long: a request it began is answered 408, a
    // connection with none under way just ends.
    Step expired();
    Awaiting awaiting() const;
    // Goes on after a Continue or a kept-alive Answer, with any bytes that
    // came in behind the request.
    Step next();

private:
    Step parse();
    Step refuse(unsigned status);
    Step answer();

    const Site& site_;
    std::size_t limit_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<DiscardBody>> parser_;
    bool headerChecked_ = false;
    std::size_t headerFields_ = 0;  // fields of the header block; any after them are trailer fields
};

}  // namespace mossbeam
