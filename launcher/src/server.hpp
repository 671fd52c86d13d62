#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "store.hpp"

namespace mossbeam {

// How serving ended: closed on purpose, or failed with a reason.
struct ServeResult {
    bool closed = false;
    std::string error;
};

// The HTTP server of the lesson: one listener on 127.0.0.1 and one session
// per connection, served by `threads` threads.
class Server {
public:
    Server(Store root, unsigned threads);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the listener on 127.0.0.1 with a port the system picks. Returns
    // the reason when that fails, empty otherwise.
    std::string listen();
    std::uint16_t port() const;

    // Runs `task` after `delay` on a serving thread, unless serving has
    // ended by then: a pending task never holds the program open.
    void after(std::chrono::milliseconds delay, std::function<void()> task);

    // Ends serving: every connection, idle ones included, goes with it.
    // Safe from any thread, and before serve() as well.
    void close();

    // Serves until close(), or until something the server as a whole
    // depends on fails (the listener, a task, memory): then the reason
    // comes back and the listener is closed.
    ServeResult serve();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mossbeam
