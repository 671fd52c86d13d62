#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "lesson_tree.hpp"
#include "server.hpp"

namespace mossbeam {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// The status line of the answer to a GET of "/", or why there was none.
std::string statusOfRoot(std::uint16_t port) {
    net::io_context ioc;
    tcp::socket socket(ioc);
    boost::system::error_code ec;
    socket.connect({net::ip::make_address_v4("127.0.0.1"), port}, ec);
    if (ec) return "connect: " + ec.message();
    const std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";
    net::write(socket, net::buffer(request), ec);
    std::string answer;
    net::read(socket, net::dynamic_buffer(answer), ec);
    return answer.substr(0, answer.find("\r\n"));
}

// Connections are dealt out to every serving thread, and each one serves;
// close() from another thread ends serving with the closed result.
TEST(Server, ServesOnEveryThreadUntilClosed) {
    Server server(*testing::lessonStore().sub("dist"), 3);
    ASSERT_EQ(server.listen(), "");
    ServeResult result;
    std::thread serving([&] { result = server.serve(); });
    for (int i = 0; i < 6; ++i) EXPECT_EQ(statusOfRoot(server.port()), "HTTP/1.1 200 OK") << "connection " << i;
    server.close();
    serving.join();
    EXPECT_TRUE(result.closed) << result.error;
    EXPECT_EQ(statusOfRoot(server.port()), "connect: Connection refused");
}

// A failure outside any one connection leaves a server that can no longer
// promise to serve or to end: serving ends at once with its reason, and the
// port is closed.
TEST(Server, EndsServingWithTheReasonWhenATaskFails) {
    Server server(*testing::lessonStore().sub("dist"), 2);
    ASSERT_EQ(server.listen(), "");
    server.after(std::chrono::milliseconds(0), [] { throw std::runtime_error("a task failed"); });
    const auto start = std::chrono::steady_clock::now();
    ServeResult result = server.serve();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(result.closed);
    EXPECT_EQ(result.error, "a task failed");
    EXPECT_EQ(statusOfRoot(server.port()), "connect: Connection refused");
}

// Closed before it serves, the server does not serve at all.
TEST(Server, ClosedBeforeServingEndsAtOnce) {
    Server server(*testing::lessonStore().sub("dist"), 2);
    ASSERT_EQ(server.listen(), "");
    server.close();
    EXPECT_TRUE(server.serve().closed);
}

}  // namespace
}  // namespace mossbeam
