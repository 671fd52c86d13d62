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

// The HTTP server of the lesson: one listener on 127.0.0.1 and one
// strand per connection, run by a small pool of threads.
class Server {
public:
    explicit Server(Store root);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the listener on 127.0.0.1 with a port the system picks. Returns
    // the reason when that fails, empty otherwise.
    std::string listen();
    std::uint16_t port() const;

    // Runs `task` after `delay` on a server thread, unless the server has
    // been closed by then: a pending task never holds the program open.
    void after(std::chrono::milliseconds delay, std::function<void()> task);

    // Closes the listener and every open connection, idle ones included.
    // Safe from any thread; only the first call does anything.
    void close();

    // Serves until close() or a listener failure, on `threads` threads
    // (the calling one included).
    ServeResult serve(unsigned threads);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mossbeam
