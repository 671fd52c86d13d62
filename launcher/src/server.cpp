#include "server.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/system/system_error.hpp>

#include "conversation.hpp"
#include "head.hpp"
#include "platform.hpp"

namespace mossbeam {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;
using Clock = std::chrono::steady_clock;

namespace {

// How long a client may keep a connection without moving it on. A browser
// sends each request whole and opens a new connection when an idle one is
// closed, so it never meets these; a program that opens connections and
// keeps them silent, or trickles a request in byte by byte, would
// otherwise hold a descriptor each for good, and with them lock the
// browser and "/shutdown" out.
constexpr std::chrono::seconds idleLimit{60};    // between two requests of a kept-alive connection
constexpr std::chrono::seconds headerLimit{30};  // a header block, counted from its first byte
constexpr std::chrono::seconds stallLimit{30};   // a body with no byte coming in, an answer not taken in

// After an answer that ends the connection, what the client still sends is
// read and dropped for a moment: closing a socket with unread input resets
// the connection, and the reset can destroy the answer before it is read.
constexpr auto lingerTime = std::chrono::seconds(1);
constexpr std::size_t lingerBytes = std::size_t{1024} * 1024;

// Serving ends this long after "/shutdown" is answered, so that the closing
// text is on the page before the connection goes.
constexpr auto closeDelay = std::chrono::milliseconds(250);

// While accepting fails for want of descriptors or memory, the listener
// tries again this often: seldom enough not to spin, soon enough that the
// browser is served at once when the shortage passes.
constexpr auto acceptRetry = std::chrono::milliseconds(50);

// The time a client is given for one of the limits above. Only the test
// build can be told to count them in shorter seconds, so that its tests
// can reach a deadline without waiting a minute.
Clock::duration allowed(std::chrono::seconds limit) {
#ifdef MOSSBEAM_TEST_DEADLINES
    static const long millisPerSecond = [] {
        const char* text = std::getenv("MOSSBEAM_TEST_SECOND_MS");
        long value = text ? std::strtol(text, nullptr, 10) : 0;
        return value > 0 ? value : 1000;
    }();
    return std::chrono::milliseconds(limit.count() * millisPerSecond);
#else
    return limit;
#endif
}

// The Date of an answer sent now. It changes once a second, and formatting
// it for every answer would cost more than the rest of a small header.
std::string_view dateNow() {
    thread_local std::time_t at = -1;
    thread_local std::string text;
    std::time_t now = std::time(nullptr);
    if (now != at) {
        text = platform::httpDate(now);
        at = now;
    }
    return text;
}

// The buffers of one answer, header block first, as a sequence that is
// cheap to copy: the write keeps a copy of it while it runs.
struct BufferList {
    using value_type = net::const_buffer;
    using const_iterator = const net::const_buffer*;
    const net::const_buffer* first;
    const net::const_buffer* last;
    const_iterator begin() const { return first; }
    const_iterator end() const { return last; }
};

// Whether a failed accept means the listener itself is gone or unusable.
// Everything else concerns one connection or a passing shortage (out of
// descriptors or memory, a firewall refusing one peer, a peer that gave up
// or a network error reported on it) and the listener goes on working.
bool concernsListener(const error_code& ec) {
    return ec == net::error::bad_descriptor || ec == net::error::not_socket || ec == net::error::invalid_argument ||
           ec == net::error::operation_not_supported || ec == net::error::operation_aborted || ec == net::error::fault;
}

}  // namespace

// The listener. Each connection is handed to one of the I/O contexts, and
// each context is run by one thread alone: a connection's handlers never
// run at the same time, with no strand between them (a strand is one more
// allocation per connection, and when Boost 1.74 cannot allocate the
// mutex of a new strand, the half-made strand crashes as it is destroyed).
//
// Anything that escapes a handler, whether a broken listener, a task that
// failed or memory run out, ends serving for all: the server can no longer
// promise to answer or to end, and the program says so and exits.
struct Server::Impl {
    Impl(Store root, unsigned threads) : site{std::move(root), 0}, contexts(makeContexts(threads)) {}

    static std::vector<std::unique_ptr<net::io_context>> makeContexts(unsigned count) {
        std::vector<std::unique_ptr<net::io_context>> made;
        for (unsigned i = 0; i < std::max(count, 1u); ++i) made.push_back(std::make_unique<net::io_context>(1));
        return made;
    }

    Site site;
    std::vector<std::unique_ptr<net::io_context>> contexts;  // the first also holds the listener and the timers
    tcp::acceptor acceptor{*contexts.front()};
    net::steady_timer acceptAgain{*contexts.front()};
    net::steady_timer closeTimer{*contexts.front()};
    std::size_t nextContext = 0;
    std::atomic<bool> closing{false};
    std::mutex failureMutex;
    std::exception_ptr failure;

    void accept();
    void onAccept(error_code ec, tcp::socket socket);
    void scheduleClose();
    void stop(std::exception_ptr why);
};

// One connection: reads (each read with its deadline), hands the bytes to
// its conversation, writes what comes back, and closes.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Server::Impl& server)
        : socket_(std::move(socket)), deadline_(socket_.get_executor()), server_(server), talk_(server.site) {}

    void start() { act(talk_.next()); }

private:
    using Awaiting = Conversation::Awaiting;

    void act(Conversation::Step step) {
        switch (step.kind) {
            case Conversation::Step::Kind::Read: return read();
            case Conversation::Step::Kind::Continue: {
                static constexpr std::string_view goOn = "HTTP/1.1 100 Continue\r\n\r\n";
                return write(net::buffer(goOn.data(), goOn.size()), true);
            }
            case Conversation::Step::Kind::Answer: return send(std::move(step));
            case Conversation::Step::Kind::End: return closeGently();
            case Conversation::Step::Kind::Drop: return close();
        }
    }

    void read() {
        const Awaiting awaiting = talk_.awaiting();
        // A header block's time runs from its first byte; the other waits
        // start afresh with each read.
        if (awaiting != Awaiting::Header || awaited_ != Awaiting::Header)
            arm(allowed(awaiting == Awaiting::Request  ? idleLimit
                        : awaiting == Awaiting::Header ? headerLimit
                                                       : stallLimit));
        awaited_ = awaiting;
        socket_.async_read_some(talk_.space(), beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

    void onRead(error_code ec, std::size_t n) {
        if (expired_) return act(talk_.expired());
        if (ec == net::error::eof) return act(talk_.ended());
        if (ec) return close();
        act(talk_.received(n));
    }

    void send(Conversation::Step step) {
        shutdownAfter_ = step.answer.shutdown;
        renderHead(step.answer, step.keepAlive, step.version, dateNow(), head_);
        body_ = std::move(step.answer.body);
        // The body's pieces go out as they are: a stored file reaches the
        // client without being copied per request.
        out_.clear();
        out_.emplace_back(head_.data(), head_.size());
        for (const auto& piece : body_.pieces()) {
            auto bytes = body_.view(piece);
            if (!bytes.empty()) out_.emplace_back(bytes.data(), bytes.size());
        }
        write(BufferList{out_.data(), out_.data() + out_.size()}, step.keepAlive);
    }

    template <class Buffers>
    void write(const Buffers& buffers, bool goOn) {
        arm(allowed(stallLimit));
        awaited_.reset();
        net::async_write(socket_, buffers, beast::bind_front_handler(&Session::onWrite, shared_from_this(), goOn));
    }

    void onWrite(bool goOn, error_code ec, std::size_t) {
        // The shutdown was asked for whether or not its answer arrived.
        if (shutdownAfter_) server_.scheduleClose();
        body_ = Payload();
        if (ec || expired_) return close();
        if (!goOn) return closeGently();
        act(talk_.next());
    }

    void closeGently() {
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        arm(lingerTime);
        drain();
    }

    void drain() {
        socket_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->expired_ || self->drained_ > lingerBytes) return self->close();
            self->drain();
        });
    }

    void close() {
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        deadline_.cancel();
    }

    // Sets the time by which the next read or write must be done; when it
    // passes first, that read or write ends with `expired_` set.
    void arm(Clock::duration limit) {
        expired_ = false;
        deadline_.expires_after(limit);
        // A wait that had already fired when this one was armed may still
        // be queued: the number tells the current one.
        deadline_.async_wait([self = shared_from_this(), tick = ++tick_](error_code ec) {
            if (ec || tick != self->tick_) return;
            self->expired_ = true;
            error_code ignored;
            self->socket_.cancel(ignored);
        });
    }

    tcp::socket socket_;
    net::steady_timer deadline_;
    Server::Impl& server_;
    Conversation talk_;
    std::optional<Awaiting> awaited_;
    std::uint64_t tick_ = 0;
    bool expired_ = false;
    std::string head_;
    Payload body_;
    std::vector<net::const_buffer> out_;
    bool shutdownAfter_ = false;
    std::size_t drained_ = 0;
    std::array<char, 4096> scratch_{};
};

void Server::Impl::accept() {
    // Connections are dealt out to the contexts in turn.
    auto& context = *contexts[nextContext++ % contexts.size()];
    acceptor.async_accept(context, [this](error_code ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void Server::Impl::onAccept(error_code ec, tcp::socket socket) {
    if (ec && concernsListener(ec))
        throw boost::system::system_error(ec, "accept tcp 127.0.0.1:" + std::to_string(site.port));
    if (ec) {
        acceptAgain.expires_after(acceptRetry);
        acceptAgain.async_wait([this](error_code waitEc) {
            if (!waitEc) accept();
        });
        return;
    }
    platform::keepFromChildren(socket.native_handle());
    // Answers go out in one write each; there is nothing to gain from
    // holding small segments back.
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // The session starts on the thread that runs its context.
    auto executor = socket.get_executor();
    net::post(executor, [session = std::make_shared<Session>(std::move(socket), *this)] { session->start(); });
    accept();
}

void Server::Impl::scheduleClose() {
    if (closing.exchange(true)) return;
    closeTimer.expires_after(closeDelay);
    closeTimer.async_wait([this](error_code ec) {
        if (!ec) stop(nullptr);
    });
}

void Server::Impl::stop(std::exception_ptr why) {
    {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (why && !failure) failure = std::move(why);
    }
    for (auto& context : contexts) context->stop();
}

Server::Server(Store root, unsigned threads) : impl_(std::make_unique<Impl>(std::move(root), threads)) {}

Server::~Server() = default;

std::string Server::listen() {
    const std::string where = "listen tcp 127.0.0.1:0: ";
    tcp::endpoint endpoint(net::ip::make_address_v4("127.0.0.1"), 0);
    auto& acceptor = impl_->acceptor;
    error_code ec;
    acceptor.open(endpoint.protocol(), ec);
    if (ec) return where + "socket: " + ec.message();
    if (!platform::keepFromChildren(acceptor.native_handle()))
        return where + "socket: cannot keep it from child processes";
    acceptor.bind(endpoint, ec);
    if (ec) return where + "bind: " + ec.message();
    acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return where + "listen: " + ec.message();
    auto local = acceptor.local_endpoint(ec);
    if (ec) return where + "getsockname: " + ec.message();
    impl_->site.port = local.port();
    return {};
}

std::uint16_t Server::port() const { return impl_->site.port; }

void Server::after(std::chrono::milliseconds delay, std::function<void()> task) {
    auto timer = std::make_shared<net::steady_timer>(*impl_->contexts.front(), delay);
    timer->async_wait([timer, task = std::move(task)](error_code ec) {
        if (!ec) task();
    });
}

void Server::close() { impl_->stop(nullptr); }

ServeResult Server::serve() {
    auto& impl = *impl_;
    auto run = [&impl](net::io_context& context) {
        try {
            // Idle contexts wait for connections rather than return.
            auto busy = net::make_work_guard(context);
            context.run();
        } catch (...) {
            impl.stop(std::current_exception());
        }
    };
    std::vector<std::thread> pool;
    try {
        impl.accept();
        for (std::size_t i = 1; i < impl.contexts.size(); ++i) pool.emplace_back(run, std::ref(*impl.contexts[i]));
    } catch (...) {
        impl.stop(std::current_exception());
    }
    run(*impl.contexts.front());
    for (auto& t : pool) t.join();
    error_code ignored;
    impl.acceptor.close(ignored);

    if (!impl.failure) return {true, {}};
    try {
        std::rethrow_exception(impl.failure);
    } catch (const std::bad_alloc&) {
        return {false, "serve tcp 127.0.0.1:" + std::to_string(impl.site.port) + ": out of memory"};
    } catch (const std::exception& e) {
        return {false, e.what()};
    } catch (...) {
        return {false, "serve tcp 127.0.0.1:" + std::to_string(impl.site.port) + ": unknown failure"};
    }
}

}  // namespace mossbeam
