// HttpFront: the server's sockets. cpp-httplib parses, routes, answers
// and compresses; its own connection handling (a thread per connection,
// blocked on every read and write with a timeout only between two bytes)
// is not used, since a client sending a byte every few seconds would hold
// a thread for ever. Instead one thread watches every socket (epoll):
// it reads until a request is whole, hands the whole request to a pool
// thread, which answers it into memory, and writes the answer out itself.
// No pool thread ever waits on a client. Deadlines are kept at the sockets:
//   a request     whole (headers and body) within `requestSeconds` of its
//                 first byte (of the connection's start, for the first);
//   an idle       kept-alive connection closed after `idleSeconds`;
//   an answer     sent within `answerSeconds`, else the connection closed.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/request_framing.h"

namespace server {

struct FrontLimits {
    double requestSeconds = 10;
    double idleSeconds = 5;
    double answerSeconds = 60;
    size_t connections = 10000;  // past this, new ones are closed at once
    size_t requestsPerConnection = 1000;
    size_t threads = 32;         // the pool that answers whole requests
    FramingLimits framing;
};

class HttpFront : public httplib::Server {
public:
    explicit HttpFront(FrontLimits limits);
    ~HttpFront() override;
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Listens on host:port (0: any free port); the port, or -1 with `error`.
    int listenOn(const std::string& host, int port, std::string& error);
    // Serves until stop(); the answers being made are finished first.
    void run();
    void stop();  // from any thread

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void accept();
    void readFrom(Connection& c);
    void frame(Connection& c);
    void answer(Connection& c, size_t length, bool closeAfter);  // on a pool thread
    void answered(Connection& c);                                 // back on the sockets' thread
    void writeTo(Connection& c);
    void refuse(Connection& c, int status, const std::string& error);
    void waitFor(Connection& c, uint32_t events);
    void close(Connection& c);
    void expire(Clock::time_point now);
    void watchListener(bool on);
    void sweepClosed();

    FrontLimits limits_;
    int listener_ = -1, epoll_ = -1, wake_ = -1;
    std::atomic<bool> stopping_{false};
    bool acceptPaused_ = false;  // out of files: accepting again at the next sweep
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::unique_ptr<httplib::ThreadPool> pool_;
    std::mutex answeredMutex_;
    std::vector<Connection*> answered_;
    std::vector<int> closed_;
};

}  // namespace server
