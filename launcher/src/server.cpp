#include "server.hpp"

#include <array>
#include <atomic>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>

#include "conversation.hpp"
#include "head.hpp"
#include "platform.hpp"

namespace mossbeam {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
using error_code = beast::error_code;

namespace {

// After an answer that ends the connection, what the client still sends is
// read and dropped for a moment: closing a socket with unread input resets
// the connection, and the reset can destroy the answer before it is read.
constexpr auto lingerTime = std::chrono::seconds(1);
constexpr std::size_t lingerBytes = std::size_t{1024} * 1024;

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

class Session;

struct Server::Impl {
    explicit Impl(Store root) : site{std::move(root), 0} {}

    Site site;

    std::mutex mutex;
    bool closed = false;
    bool closeScheduled = false;
    std::string failure;
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
    std::vector<std::shared_ptr<net::steady_timer>> timers;

    // Declared after everything the handlers touch, so that handlers still
    // queued when the contexts are destroyed find it all alive.
    //
    // One context per serving thread, each run by that thread alone: a
    // context shared by several threads hands every completion from the
    // thread that polled it to another one, and those wake-ups cost more
    // than answering a small request. `ioc` also holds the listener and
    // the timers; connections are dealt out to all contexts in turn.
    net::io_context ioc{1};
    std::vector<std::unique_ptr<net::io_context>> extraContexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
    std::size_t nextContext = 0;
    tcp::acceptor acceptor{net::make_strand(ioc)};
    net::steady_timer acceptRetry{acceptor.get_executor()};
    std::chrono::milliseconds retryDelay{0};

    net::io_context& contextForNextConnection();
    bool enroll(const std::shared_ptr<Session>& s);
    void forget(Session* s);
    void after(std::chrono::milliseconds delay, std::function<void()> task);
    void scheduleClose();
    void close();
    void fail(std::string reason);
    void accept();
    void onAccept(error_code ec, tcp::socket socket);
};

// One connection: carries its conversation's steps out on the socket.
// Everything it does runs on its own strand.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Server::Impl& server)
        : stream_(std::move(socket)), server_(server), talk_(server.site) {}

    ~Session() { server_.forget(this); }

    void start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->server_.enroll(self)) {
                self->abortNow();
                return;
            }
            self->act(self->talk_.next());
        });
    }

    // Ends the connection at once, whatever it is doing.
    void abort() {
        net::post(stream_.get_executor(), [self = shared_from_this()] { self->abortNow(); });
    }

private:
    void abortNow() {
        aborted_ = true;
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    void act(Conversation::Step step) {
        if (aborted_) return;
        switch (step.kind) {
            case Conversation::Step::Kind::Read:
                stream_.async_read_some(talk_.space(), beast::bind_front_handler(&Session::onRead, shared_from_this()));
                return;
            case Conversation::Step::Kind::Continue: {
                static constexpr std::string_view goOn = "HTTP/1.1 100 Continue\r\n\r\n";
                net::async_write(stream_, net::buffer(goOn.data(), goOn.size()),
                                 [self = shared_from_this()](error_code ec, std::size_t) {
                                     if (ec) return self->abortNow();
                                     self->act(self->talk_.next());
                                 });
                return;
            }
            case Conversation::Step::Kind::Answer: return send(std::move(step));
            case Conversation::Step::Kind::End: return closeGently();
            case Conversation::Step::Kind::Drop: return abortNow();
        }
    }

    void onRead(error_code ec, std::size_t n) {
        if (aborted_ || ec == net::error::operation_aborted) return;
        if (ec == net::error::eof) return act(talk_.ended());
        if (ec) return abortNow();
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
        net::async_write(stream_, BufferList{out_.data(), out_.data() + out_.size()},
                         beast::bind_front_handler(&Session::onWrite, shared_from_this(), step.keepAlive));
    }

    void onWrite(bool keepAlive, error_code ec, std::size_t) {
        // The shutdown was asked for whether or not its answer arrived.
        if (shutdownAfter_) server_.scheduleClose();
        body_ = Payload();
        if (aborted_) return;
        if (ec) return abortNow();
        if (!keepAlive) return closeGently();
        act(talk_.next());
    }

    void closeGently() {
        if (aborted_) return;
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(lingerTime);
        drain();
    }

    void drain() {
        stream_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > lingerBytes) return self->abortNow();
            self->drain();
        });
    }

    beast::tcp_stream stream_;
    Server::Impl& server_;
    Conversation talk_;
    std::string head_;
    Payload body_;
    std::vector<net::const_buffer> out_;
    bool aborted_ = false;
    bool shutdownAfter_ = false;
    std::size_t drained_ = 0;
    std::array<char, 4096> scratch_{};
};

bool Server::Impl::enroll(const std::shared_ptr<Session>& s) {
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return false;
    sessions.emplace(s.get(), s);
    return true;
}

void Server::Impl::forget(Session* s) {
    std::lock_guard<std::mutex> lock(mutex);
    sessions.erase(s);
}

void Server::Impl::after(std::chrono::milliseconds delay, std::function<void()> task) {
    auto timer = std::make_shared<net::steady_timer>(net::make_strand(ioc));
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed) return;
        timers.push_back(timer);
    }
    // Waiting and cancelling both happen on the timer's strand; a close that
    // slipped in before the wait was armed must still win.
    net::dispatch(timer->get_executor(), [this, timer, delay, task = std::move(task)]() mutable {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (closed) return;
        }
        timer->expires_after(delay);
        timer->async_wait([timer, task = std::move(task)](error_code ec) {
            if (!ec) task();
        });
    });
}

void Server::Impl::scheduleClose() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed || closeScheduled) return;
        closeScheduled = true;
    }
    after(std::chrono::milliseconds(250), [this] { close(); });
}

net::io_context& Server::Impl::contextForNextConnection() {
    // Only the acceptor's strand calls this.
    auto pick = nextContext++ % (extraContexts.size() + 1);
    return pick == 0 ? ioc : *extraContexts[pick - 1];
}

void Server::Impl::close() {
    std::vector<std::shared_ptr<Session>> open;
    std::vector<std::shared_ptr<net::steady_timer>> pending;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed) return;
        closed = true;
        for (auto& [raw, weak] : sessions)
            if (auto s = weak.lock()) open.push_back(std::move(s));
        pending.swap(timers);
        // The extra contexts may now run out of work and return.
        for (auto& guard : keepRunning) guard.reset();
    }
    net::post(acceptor.get_executor(), [this] {
        error_code ignored;
        acceptor.close(ignored);
        acceptRetry.cancel();
    });
    for (auto& t : pending) net::post(t->get_executor(), [t] { t->cancel(); });
    for (auto& s : open) s->abort();
}

void Server::Impl::fail(std::string reason) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (failure.empty()) failure = std::move(reason);
    }
    close();
}

void Server::Impl::accept() {
    acceptor.async_accept(net::make_strand(contextForNextConnection()),
                          [this](error_code ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void Server::Impl::onAccept(error_code ec, tcp::socket socket) {
    if (ec) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (closed) return;
        }
        if (!concernsListener(ec)) {
            // Wait a little and go on: a shortage may take a moment to
            // pass, and retrying at once would spin on it.
            using std::chrono::milliseconds;
            retryDelay = retryDelay.count() == 0 ? milliseconds(5) : std::min(retryDelay * 2, milliseconds(1000));
            acceptRetry.expires_after(retryDelay);
            acceptRetry.async_wait([this](error_code waitEc) {
                if (!waitEc) accept();
            });
            return;
        }
        fail("accept tcp 127.0.0.1:" + std::to_string(site.port) + ": " + ec.message());
        return;
    }
    retryDelay = std::chrono::milliseconds(0);
    platform::keepFromChildren(socket.native_handle());
    // Answers go out in one write each; there is nothing to gain from
    // holding small segments back.
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    try {
        std::make_shared<Session>(std::move(socket), *this)->start();
    } catch (const std::exception&) {
        // Out of memory for this one connection, which closes with its
        // socket; the listener must still be waiting for the next.
    }
    accept();
}

Server::Server(Store root) : impl_(std::make_unique<Impl>(std::move(root))) {}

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
    impl_->after(delay, std::move(task));
}

void Server::close() { impl_->close(); }

ServeResult Server::serve(unsigned threads) {
    auto& impl = *impl_;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        if (!impl.closed) {
            for (unsigned i = 1; i < threads; ++i) {
                impl.extraContexts.push_back(std::make_unique<net::io_context>(1));
                impl.keepRunning.push_back(net::make_work_guard(*impl.extraContexts.back()));
            }
        }
    }
    net::dispatch(impl.acceptor.get_executor(), [&impl] { impl.accept(); });

    auto run = [](net::io_context& context) {
        // A handler that throws takes only its own connection or task with
        // it: the handler, and with it the last hold on its session, is gone
        // once the exception is out, and the socket closes. Every other
        // connection, and the listener, goes on.
        for (;;) {
            try {
                context.run();
                return;
            } catch (...) {}
        }
    };
    std::vector<std::thread> pool;
    for (auto& context : impl.extraContexts) pool.emplace_back(run, std::ref(*context));
    run(impl.ioc);
    for (auto& t : pool) t.join();

    std::lock_guard<std::mutex> lock(impl.mutex);
    if (!impl.failure.empty()) return {false, impl.failure};
    return {true, {}};
}

}  // namespace mossbeam
