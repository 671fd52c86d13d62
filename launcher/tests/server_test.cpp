#include <gtest/gtest.h>

#include <atomic>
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

// The status line of the answer to a GET of "/".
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

// A handler that throws on a serving thread ends only itself; the program
// goes on serving and ends as asked, with the closed result.
TEST(Server, GoesOnServingAfterAHandlerThrows) {
    Server server(*testing::lessonStore().sub("dist"));
    ASSERT_EQ(server.listen(), "");
    std::atomic<bool> thrown{false};
    server.after(std::chrono::milliseconds(0), [&thrown] {
        thrown = true;
        throw std::runtime_error("a handler failed");
    });
    ServeResult result;
    std::thread serving([&] { result = server.serve(2); });
    for (int i = 0; i < 500 && !thrown; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(thrown);
    EXPECT_EQ(statusOfRoot(server.port()), "HTTP/1.1 200 OK");
    server.close();
    serving.join();
    EXPECT_TRUE(result.closed) << result.error;
}

}  // namespace
}  // namespace mossbeam
