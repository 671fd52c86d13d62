#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include "reply.hpp"

namespace mossbeam {

// Response body over a Payload: the pieces go to the socket as they are,
// so a stored file reaches the client without being copied per request.
struct PayloadBody {
    using value_type = Payload;

    static std::uint64_t size(const value_type& body) { return body.size(); }

    class writer {
    public:
        using const_buffers_type = std::vector<boost::asio::const_buffer>;

        template <bool isRequest, class Fields>
        writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}

        void init(boost::beast::error_code& ec) {
            ec = {};
            buffers_.reserve(body_.pieces().size());
            for (const auto& piece : body_.pieces()) {
                auto bytes = body_.view(piece);
                if (!bytes.empty()) buffers_.emplace_back(bytes.data(), bytes.size());
            }
        }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
            ec = {};
            if (sent_ || buffers_.empty()) return boost::none;
            sent_ = true;
            return {{buffers_, false}};
        }

    private:
        const value_type& body_;
        const_buffers_type buffers_;
        bool sent_ = false;
    };
};

// Request body that is read and thrown away: no route looks at a body.
struct DiscardBody {
    struct value_type {};

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(boost::beast::http::header<isRequest, Fields>&, value_type&) {}

        void init(const boost::optional<std::uint64_t>&, boost::beast::error_code& ec) { ec = {}; }

        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& ec) {
            ec = {};
            return boost::asio::buffer_size(buffers);
        }

        void finish(boost::beast::error_code& ec) { ec = {}; }
    };
};

}  // namespace mossbeam
