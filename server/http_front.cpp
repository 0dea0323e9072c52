// HttpFront: the sockets' thread (accept, read, frame, write, deadlines)
// and the pool threads' one job (a whole request answered into memory).
#include "server/http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

namespace server {
namespace {

// A closing connection is read (and its bytes dropped) this long after its
// last answer, so that what the client still sends does not reset the
// connection before it has read the answer.
constexpr double kLingerSeconds = 2;

struct Address {
    std::string ip;
    int port = 0;
};

Address addressOf(const sockaddr_storage& a) {
    Address out;
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        out.port = ntohs(v4.sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        out.port = ntohs(v6.sin6_port);
    }
    out.ip = text;
    return out;
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 411: return "Length Required";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

struct HttpFront::Connection {
    enum class State {
        Reading,    // a request coming (or none yet: idle)
        Answering,  // a pool thread has it; nothing here touches it
        Writing,    // its answer going out
        Closing,    // answered for the last time; what still comes is dropped
    };
    int fd = -1;
    Address remote, local;
    State state = State::Reading;
    bool watched = false;     // in the epoll set
    bool started = false;     // a byte of the coming request is in
    bool continued = false;   // "100 Continue" sent for the coming request
    bool peerDone = false;    // the client sent its last byte
    bool closeAfter = false;  // close once the answer is out
    bool closed = false;      // its file to be closed after this round
    size_t served = 0;
    size_t consumed = 0;      // the answered request's bytes, taken off `in` after
    std::string in, out;
    size_t sent = 0;
    Clock::time_point deadline;
};

namespace {

// A whole request, read from memory; its answer written into memory.
class WholeRequest : public httplib::Stream {
public:
    WholeRequest(const std::string& in, size_t length, std::string& out, const Address& remote, const Address& local,
                 int fd)
        : in_(in), length_(length), out_(out), remote_(remote), local_(local), fd_(fd) {}
    bool is_readable() const override { return at_ < length_; }
    bool is_writable() const override { return true; }
    ssize_t read(char* bytes, size_t size) override {
        const size_t n = std::min(size, length_ - at_);
        std::memcpy(bytes, in_.data() + at_, n);
        at_ += n;
        return ssize_t(n);
    }
    ssize_t write(const char* bytes, size_t size) override {
        out_.append(bytes, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remote_.ip;
        port = remote_.port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = local_.ip;
        port = local_.port;
    }
    socket_t socket() const override { return fd_; }

private:
    const std::string& in_;
    size_t length_, at_ = 0;
    std::string& out_;
    const Address &remote_, &local_;
    int fd_;
};

}  // namespace

HttpFront::HttpFront(FrontLimits limits) : limits_(limits) {
    set_payload_max_length(limits_.framing.bodyBytes);
    set_keep_alive_timeout(time_t(std::ceil(limits_.idleSeconds)));
    set_keep_alive_max_count(limits_.requestsPerConnection);
}

HttpFront::~HttpFront() {
    for (auto& entry : connections_) ::close(entry.first);
    for (int fd : {listener_, epoll_, wake_})
        if (fd >= 0) ::close(fd);
}

int HttpFront::listenOn(const std::string& host, int port, std::string& error) {
    // As many connections as the process may hold files, less a margin for
    // its own (the database, the verifiers' pipes).
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        if (files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
            getrlimit(RLIMIT_NOFILE, &files);
        }
        if (files.rlim_cur != RLIM_INFINITY)
            limits_.connections = std::min<size_t>(limits_.connections, std::max<size_t>(16, files.rlim_cur * 3 / 4));
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int failed = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); failed != 0) {
        error = gai_strerror(failed);
        return -1;
    }
    error = "no address";
    for (addrinfo* a = found; a && listener_ < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // One server a port: no SO_REUSEPORT, so a second one is told the
        // port is taken instead of sharing its connections unseen.
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 4096) == 0) {
            listener_ = fd;
        } else {
            error = std::strerror(errno);
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (listener_ < 0) return -1;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ < 0 || wake_ < 0) {
        error = std::strerror(errno);
        return -1;
    }
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
    watchListener(true);
    return addressOf(bound).port;
}

void HttpFront::stop() {
    stopping_ = true;
    const uint64_t one = 1;
    if (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0) {
    }
}

void HttpFront::run() {
    pool_ = std::make_unique<httplib::ThreadPool>(limits_.threads);
    epoll_event events[256];
    Clock::time_point nextSweep = Clock::now();
    while (!stopping_) {
        const int n = epoll_wait(epoll_, events, 256, 100);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener_) {
                accept();
                continue;
            }
            if (fd == wake_) {
                uint64_t count;
                if (::read(wake_, &count, sizeof count) < 0) {
                }
                continue;
            }
            const auto found = connections_.find(fd);
            if (found == connections_.end()) continue;
            Connection& c = *found->second;
            if (c.closed) continue;
            if (c.state == Connection::State::Writing) writeTo(c);
            else if (c.state != Connection::State::Answering) readFrom(c);
        }
        std::vector<Connection*> done;
        {
            std::lock_guard<std::mutex> lock(answeredMutex_);
            done.swap(answered_);
        }
        for (Connection* c : done) answered(*c);
        const Clock::time_point now = Clock::now();
        if (now >= nextSweep) {
            expire(now);
            nextSweep = now + std::chrono::milliseconds(100);
            if (acceptPaused_) watchListener(true);
        }
        sweepClosed();
    }
    // The answers being made are finished (and dropped): then every socket closes.
    pool_->shutdown();
    pool_.reset();
    for (auto& entry : connections_) ::close(entry.first);
    connections_.clear();
    answered_.clear();
}

void HttpFront::accept() {
    for (;;) {
        sockaddr_storage remote{};
        socklen_t length = sizeof remote;
        const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&remote), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of files: accepting waits for the next sweep, rather than
            // being woken at once by the same waiting connection.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) watchListener(false);
            return;
        }
        if (connections_.size() >= limits_.connections) {
            ::close(fd);
            continue;
        }
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->remote = addressOf(remote);
        sockaddr_storage local{};
        length = sizeof local;
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
        c->local = addressOf(local);
        c->deadline = Clock::now() + seconds(limits_.requestSeconds);
        Connection& added = *c;
        connections_[fd] = std::move(c);
        waitFor(added, EPOLLIN);
    }
}

void HttpFront::readFrom(Connection& c) {
    // Enough bytes to decide on any request: its headers and body at most.
    const size_t enough = limits_.framing.headerBytes + limits_.framing.bodyBytes;
    char buffer[16384];
    for (;;) {
        if (c.state == Connection::State::Reading && c.in.size() >= enough) break;
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (c.state == Connection::State::Closing) continue;
            if (!c.started) {
                c.started = true;
                c.deadline = Clock::now() + seconds(limits_.requestSeconds);
            }
            c.in.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // The client's end (or an error): a whole request already in is
        // still answered.
        if (n == 0 && c.state == Connection::State::Reading) {
            c.peerDone = true;
            frame(c);
            if (c.state == Connection::State::Reading) close(c);
            return;
        }
        close(c);
        return;
    }
    if (c.state == Connection::State::Reading) frame(c);
}

void HttpFront::frame(Connection& c) {
    if (c.closed || c.in.empty()) return;
    const Framing f = frameRequest(c.in, limits_.framing);
    if (f.state == Framing::State::Refused) return refuse(c, f.status, f.error);
    if (f.state == Framing::State::Incomplete) {
        if (f.expectsContinue && !c.continued) {
            // The socket has nothing else to send (the last answer is out).
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            if (send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL) < 0) {
            }
            c.continued = true;
        }
        return;
    }
    size_t length = f.length;
    if (f.expectsContinue) {
        c.in.erase(f.expectBegin, f.expectEnd - f.expectBegin);
        length -= f.expectEnd - f.expectBegin;
    }
    const bool last = f.bodyTooLarge || c.peerDone || ++c.served >= limits_.requestsPerConnection;
    c.state = Connection::State::Answering;
    if (c.watched) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
        c.watched = false;
    }
    Connection* connection = &c;
    pool_->enqueue([this, connection, length, last] { answer(*connection, length, last); });
}

void HttpFront::answer(Connection& c, size_t length, bool closeAfter) {
    WholeRequest stream(c.in, length, c.out, c.remote, c.local, c.fd);
    bool clientCloses = false, ok = false;
    try {
        ok = process_request(stream, closeAfter, clientCloses, {});
    } catch (...) {
        ok = false;
    }
    c.consumed = length;
    c.closeAfter = closeAfter || clientCloses || !ok;
    {
        std::lock_guard<std::mutex> lock(answeredMutex_);
        answered_.push_back(&c);
    }
    const uint64_t one = 1;
    if (::write(wake_, &one, sizeof one) < 0) {
    }
}

void HttpFront::answered(Connection& c) {
    c.in.erase(0, c.consumed);
    c.consumed = 0;
    c.sent = 0;
    c.state = Connection::State::Writing;
    c.deadline = Clock::now() + seconds(limits_.answerSeconds);
    writeTo(c);
}

void HttpFront::writeTo(Connection& c) {
    while (c.sent < c.out.size()) {
        const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return waitFor(c, EPOLLOUT);
        return close(c);
    }
    std::string().swap(c.out);  // an idle connection keeps no answer's memory
    c.sent = 0;
    const Clock::time_point now = Clock::now();
    if (c.closeAfter) {
        shutdown(c.fd, SHUT_WR);
        c.state = Connection::State::Closing;
        c.in.clear();
        c.deadline = now + seconds(kLingerSeconds);
        return waitFor(c, EPOLLIN);
    }
    c.state = Connection::State::Reading;
    c.continued = false;
    c.started = !c.in.empty();  // the next request, sent before this answer
    c.deadline = now + seconds(c.started ? limits_.requestSeconds : limits_.idleSeconds);
    waitFor(c, EPOLLIN);
    frame(c);
}

void HttpFront::refuse(Connection& c, int status, const std::string& error) {
    const std::string body = nlohmann::json{{"error", error}}.dump();
    c.out = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
    c.closeAfter = true;
    c.in.clear();
    c.sent = 0;
    c.state = Connection::State::Writing;
    c.deadline = Clock::now() + seconds(limits_.answerSeconds);
    writeTo(c);
}

void HttpFront::waitFor(Connection& c, uint32_t events) {
    epoll_event e{};
    e.events = events;
    e.data.fd = c.fd;
    if (epoll_ctl(epoll_, c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &e) == 0) c.watched = true;
}

void HttpFront::watchListener(bool on) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = listener_;
    epoll_ctl(epoll_, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listener_, &e);
    acceptPaused_ = !on;
}

void HttpFront::close(Connection& c) {
    if (c.closed) return;
    // Its file is closed after the round of events (sweepClosed), so that
    // nothing still holding the connection meets another in its place.
    if (c.watched) epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    c.watched = false;
    c.closed = true;
    closed_.push_back(c.fd);
}

void HttpFront::sweepClosed() {
    for (int fd : closed_) {
        ::close(fd);
        connections_.erase(fd);
    }
    closed_.clear();
}

void HttpFront::expire(Clock::time_point now) {
    for (auto& entry : connections_) {
        Connection& c = *entry.second;
        if (c.state != Connection::State::Answering && !c.closed && c.deadline <= now) close(c);
    }
}

}  // namespace server
