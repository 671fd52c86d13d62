// The lesson launcher: serves the built lesson from memory on 127.0.0.1,
// opens the default browser on it, and ends when "/shutdown" is requested.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <thread>

#include "console_title.hpp"
#include "embedded_files.hpp"
#include "platform.hpp"
#include "server.hpp"

namespace {

// One dated line on stderr, then the failure status. Standard output stays
// unused in every case.
int fatal(const std::string& text) {
    std::fprintf(stderr, "%s %s\n", mossbeam::platform::localTimestamp(std::time(nullptr)).c_str(), text.c_str());
    std::fflush(stderr);
    return 1;
}

}  // namespace

int main() {
    mossbeam::platform::setConsoleTitle();
    try {
        auto root = mossbeam::embeddedFiles().sub("dist");
        if (!root) return fatal("open dist: file does not exist");

        // The only client is a browser on this same machine, and it needs
        // cores too: a server that takes them all makes every answer wait
        // for the client to be scheduled. So half of them, and past four
        // there is nothing left to gain for four small files.
        mossbeam::Server server(*root, std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
        if (auto error = server.listen(); !error.empty()) return fatal(error);

        const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
        // The listener already queues connections, so a browser that is
        // quick to connect simply waits for serving to begin.
        server.after(std::chrono::milliseconds(350), [url] {
            // Without a browser the address would be shown nowhere; print it
            // so the student can still type it in.
            mossbeam::platform::openBrowser(url, [url] {
                std::fprintf(stderr, "%s\n", url.c_str());
                std::fflush(stderr);
            });
        });

        auto result = server.serve();
        if (!result.closed) return fatal(result.error);
        return 0;
    } catch (const std::exception& e) {
        return fatal(e.what());
    }
}
