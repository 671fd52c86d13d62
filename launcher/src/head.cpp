#include "head.hpp"

#include <cstddef>
#include <memory_resource>

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/message.hpp>

namespace mossbeam {

namespace beast = boost::beast;
namespace http = beast::http;

void renderHead(const Reply& answer, bool keepAlive, unsigned version, std::string_view date, std::string& out) {
    // The fields live only for this call: keep them on the stack rather
    // than in one heap block each.
    alignas(std::max_align_t) std::byte space[1024];
    std::pmr::monotonic_buffer_resource arena(space, sizeof space);
    using Fields = http::basic_fields<std::pmr::polymorphic_allocator<char>>;
    http::response<http::empty_body, Fields> res{http::response_header<Fields>{Fields::allocator_type{&arena}}};
    res.version(version);
    res.result(answer.status);
    res.set(http::field::date, beast::string_view(date.data(), date.size()));
    for (const auto& [name, value] : answer.headers) res.set(name, value);
    res.content_length(answer.contentLength);
    res.keep_alive(keepAlive);

    // The fields' own writer: what the serializer sends before the body.
    Fields::writer head(res, res.version(), res.result_int());
    auto buffers = head.get();
    out.clear();
    for (auto b : beast::buffers_range_ref(buffers)) out.append(static_cast<const char*>(b.data()), b.size());
}

}  // namespace mossbeam
