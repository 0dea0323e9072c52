// HttpFront: the server's sockets, on Boost.Asio and Beast. cpp-httplib
// parses, routes, answers and compresses; its own connection handling (a
// thread per connection, blocked on every read and write with a timeout
// only between two bytes) is not used, since a client sending a byte every
// few seconds would hold a thread for ever. Instead two threads run every
// socket asynchronously (each connection on one of them at a time, its
// strand): Beast's parser reads a request whole (bounded, see
// request_framing.h), a pool thread has cpp-httplib answer it into memory,
// and the connection's strand writes the answer out. No pool thread ever
// waits on a client, nor on a ride's verdict (later_answer.h).
// Deadlines are kept at the sockets:
//   a request     whole (headers and body) within `requestSeconds` of its
//                 first byte (of the connection's start, for the first);
//   an idle       kept-alive connection closed after `idleSeconds`;
//   an answer     sent within `answerSeconds`, else the connection closed.
// What the front refuses or closes itself is counted in the Metrics.
#pragma once

#include <httplib.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <memory>
#include <string>

#include "server/metrics.h"
#include "server/request_framing.h"

namespace server {

struct FrontLimits {
    double requestSeconds = 10;
    double idleSeconds = 5;
    double answerSeconds = 60;
    size_t connections = 10000;  // past this, new ones are closed at once
    size_t requestsPerConnection = 1000;
    size_t threads = 32;         // the pool that answers whole requests
    size_t socketThreads = 2;    // those that run the sockets (each connection on one at a time)
    FramingLimits framing;
};

class HttpFront : public httplib::Server {
public:
    HttpFront(FrontLimits limits, Metrics& metrics);
    ~HttpFront() override;
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Listens on host:port (0: any free port); the port, or -1 with `error`.
    int listenOn(const std::string& host, int port, std::string& error);
    // Serves until stop(); the answers being made are finished first.
    void run();
    void stop();  // from any thread

private:
    class Connection;
    friend class Connection;

    void accept();

    FrontLimits limits_;
    Metrics& metrics_;
    std::atomic<size_t> open_{0};  // connections; before io_, whose handlers hold them
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_{io_};
    boost::asio::steady_timer acceptPause_{io_};  // out of files: accepting again shortly
    std::unique_ptr<boost::asio::thread_pool> pool_;
};

}  // namespace server
