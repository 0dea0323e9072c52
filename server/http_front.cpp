// HttpFront: the sockets' threads (accept, read, write, deadlines), the pool
// threads' one job (a whole request answered into memory), and answers
// made later.
#include "server/http_front.h"

#include <sys/resource.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/later_answer.h"

namespace server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// A closing connection is read (and its bytes dropped) this long after its
// last answer, so that what the client still sends does not reset the
// connection before it has read the answer.
constexpr double kLingerSeconds = 2;

Clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 411: return "Length Required";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

struct Address {
    std::string ip;
    int port = 0;
};

Address addressOf(const tcp::endpoint& e) { return {e.address().to_string(), e.port()}; }

// A whole request, read from memory; its answer written into memory.
class WholeRequest : public httplib::Stream {
public:
    WholeRequest(const std::string& in, std::string& out, const Address& remote, const Address& local, int fd)
        : in_(in), out_(out), remote_(remote), local_(local), fd_(fd) {}
    bool is_readable() const override { return at_ < in_.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* bytes, size_t size) override {
        const size_t n = std::min(size, in_.size() - at_);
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
    size_t at_ = 0;
    std::string& out_;
    const Address &remote_, &local_;
    int fd_;
};

// Whose request a pool thread answers: it makes the waker of an answer
// asked to come later.
class LaterHost {
public:
    virtual std::shared_ptr<LaterAnswer> waker() = 0;

protected:
    ~LaterHost() = default;
};

// What a pool thread's handler may ask of the front while it answers: its
// answer later (answerLater), or, asked again, the attempt it gave.
struct Answering {
    LaterHost* host = nullptr;
    std::shared_ptr<LaterAnswer> waker;
    // Asked for in this pass:
    bool asked = false;
    double seconds = 0, lookAgain = 0;
    LaterAttempt attempt;
    // Asked again: the attempt to run instead of routing, and whether it answered.
    const LaterAttempt* again = nullptr;
    bool lastTime = false;
    bool answered = false;
};
thread_local Answering* answering = nullptr;

}  // namespace

class HttpFront::Connection final : public std::enable_shared_from_this<Connection>, public LaterHost {
public:
    Connection(HttpFront& front, tcp::socket socket)
        : front_(front), limits_(front.limits_), stream_(std::move(socket)), laterTimer_(stream_.get_executor()) {
        beast::error_code ignored;
        remote_ = addressOf(stream_.socket().remote_endpoint(ignored));
        local_ = addressOf(stream_.socket().local_endpoint(ignored));
        stream_.socket().set_option(tcp::no_delay(true), ignored);
    }
    ~Connection() { --front_.open_; }

    // The first request's deadline runs from the connection's start.
    void start() {
        stream_.expires_after(seconds(limits_.requestSeconds));
        readHeader();
    }

    std::shared_ptr<LaterAnswer> waker() override { return std::make_shared<Waker>(weak_from_this()); }

private:
    class Waker : public LaterAnswer {
    public:
        explicit Waker(std::weak_ptr<Connection> c) : connection_(std::move(c)) {}
        void wake() override {
            if (auto c = connection_.lock()) c->wakeLater();
        }

    private:
        std::weak_ptr<Connection> connection_;
    };

    // From any thread: a later answer's attempt is run again soon.
    void wakeLater() {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->attempt_) return;  // answered already (or not yet handed over)
            if (self->attempting_) self->wokenAgain_ = true;
            else self->laterTimer_.cancel();
        });
    }

    // Kept alive: the next request's bytes may be in already; else the
    // connection is idle until its first byte.
    void next() {
        if (buffer_.size() > 0) {
            stream_.expires_after(seconds(limits_.requestSeconds));
            return readHeader();
        }
        stream_.expires_after(seconds(limits_.idleSeconds));
        stream_.async_read_some(buffer_.prepare(16384), [self = shared_from_this()](beast::error_code e, size_t n) {
            if (e) return self->ended(e, "idle_timeout");
            self->buffer_.commit(n);
            self->stream_.expires_after(seconds(self->limits_.requestSeconds));
            self->readHeader();
        });
    }

    void readHeader() {
        parser_.emplace();
        boundParser(*parser_, limits_.framing);
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code e, size_t) {
            self->headerRead(e);
        });
    }

    void headerRead(beast::error_code e) {
        if (e) return failed(e);
        if (const Refusal refusal = refusalOfHeaders(*parser_); refusal.status) return refuse(refusal);
        if (bodyTooLarge(*parser_, limits_.framing)) {
            front_.metrics_.frontRefused("body_too_large");
            return handOn(requestBytes(parser_->get(), false), true);
        }
        if (parser_->is_done()) return handOn(requestBytes(parser_->get(), true), false);
        if (expectsContinue(*parser_) && buffer_.size() < parser_->content_length().value_or(0)) {
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            return net::async_write(stream_, net::buffer(kContinue, sizeof kContinue - 1),
                                    [self = shared_from_this()](beast::error_code e, size_t) {
                                        if (e) return self->ended(e, "request_timeout");
                                        self->readBody();
                                    });
        }
        readBody();
    }

    void readBody() {
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code e, size_t) {
            if (e) return self->failed(e);
            self->handOn(requestBytes(self->parser_->get(), true), false);
        });
    }

    // A read that did not give a request: a deadline, the client's end (or
    // its reset), or bytes that are not a request.
    void failed(beast::error_code e) {
        static const auto& parsing = beast::error_code(http::error::bad_method).category();
        if (e == beast::error::timeout || e == http::error::end_of_stream || e == http::error::partial_message ||
            e.category() != parsing)
            return ended(e, "request_timeout");
        refuse(refusalOf(e));
    }

    // The connection ends here (its socket closes with the last handler).
    void ended(beast::error_code e, const char* timeoutReason) {
        if (e == beast::error::timeout) front_.metrics_.frontClosed(timeoutReason);
    }

    void handOn(std::string request, bool last) {
        parser_.reset();
        request_ = std::move(request);
        closeAfter_ = last || ++served_ >= limits_.requestsPerConnection;
        net::post(*front_.pool_, [self = shared_from_this()] { self->answer(nullptr, false); });
    }

    // On a pool thread: the request answered into memory (or asked to be
    // answered later); then back on the connection's strand.
    void answer(const LaterAttempt* again, bool lastTime) {
        Answering here;
        here.host = this;
        here.again = again;
        here.lastTime = lastTime;
        answering = &here;
        std::string out;
        WholeRequest stream(request_, out, remote_, local_, stream_.socket().native_handle());
        bool clientCloses = false, ok = false;
        try {
            ok = front_.process_request(stream, closeAfter_, clientCloses, {});
        } catch (...) {
            ok = false;
        }
        answering = nullptr;
        auto self = shared_from_this();
        if (here.asked) {
            // Handed over on the connection's strand, where the waker's word is taken.
            return net::post(stream_.get_executor(), [self, attempt = std::move(here.attempt), waker = std::move(here.waker),
                                                      deadline = Clock::now() + seconds(here.seconds),
                                                      look = seconds(here.lookAgain)]() mutable {
                // Asked again, the request's headers are enough (its attempt
                // answers before any body is read).
                self->request_.resize(self->request_.find("\r\n\r\n") + 4);
                self->request_.shrink_to_fit();
                self->attempt_ = std::move(attempt);
                self->waker_ = std::move(waker);
                self->laterDeadline_ = deadline;
                self->lookAgain_ = look;
                self->attemptLater();
            });
        }
        if (again && !here.answered) return net::post(stream_.get_executor(), [self] { self->notYet(); });
        out_ = std::move(out);
        closeAfter_ = closeAfter_ || clientCloses || !ok;
        net::post(stream_.get_executor(), [self] { self->write(); });
    }

    void attemptLater() {
        if (attempting_) {
            wokenAgain_ = true;
            return;
        }
        attempting_ = true;
        const bool lastTime = Clock::now() >= laterDeadline_;
        net::post(*front_.pool_, [self = shared_from_this(), lastTime] { self->answer(&self->attempt_, lastTime); });
    }

    // An attempt did not answer yet: the next when woken, or in a while.
    void notYet() {
        attempting_ = false;
        if (wokenAgain_) {
            wokenAgain_ = false;
            return attemptLater();
        }
        laterTimer_.expires_at(std::min(laterDeadline_, Clock::now() + lookAgain_));
        laterTimer_.async_wait([self = shared_from_this()](beast::error_code) { self->attemptLater(); });
    }

    void write() {
        if (attempt_) {
            attempt_ = nullptr;  // answered: what it held is let go
            waker_.reset();
            attempting_ = false;
        }
        request_.clear();
        stream_.expires_after(seconds(limits_.answerSeconds));
        net::async_write(stream_, net::buffer(out_), [self = shared_from_this()](beast::error_code e, size_t) {
            if (e) return self->ended(e, "answer_timeout");
            std::string().swap(self->out_);  // an idle connection keeps no answer's memory
            if (self->closeAfter_) return self->linger();
            self->next();
        });
    }

    void refuse(const Refusal& refusal) {
        front_.metrics_.frontRefused(refusal.reason);
        parser_.reset();
        const std::string body = nlohmann::json{{"error", refusal.error}}.dump();
        out_ = "HTTP/1.1 " + std::to_string(refusal.status) + " " + reasonPhrase(refusal.status) +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
        closeAfter_ = true;
        write();
    }

    // Answered for the last time: what still comes is read and dropped
    // until the client's end, or for a short while.
    void linger() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        buffer_.clear();
        stream_.expires_after(seconds(kLingerSeconds));
        drain();
    }
    void drain() {
        stream_.async_read_some(buffer_.prepare(16384), [self = shared_from_this()](beast::error_code e, size_t) {
            if (e) return;
            self->drain();
        });
    }

    HttpFront& front_;
    const FrontLimits& limits_;
    beast::tcp_stream stream_;
    Address remote_, local_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::string request_, out_;
    size_t served_ = 0;
    bool closeAfter_ = false;
    // An answer made later: its attempt, its waker, when it must answer.
    LaterAttempt attempt_;
    std::shared_ptr<LaterAnswer> waker_;
    Clock::time_point laterDeadline_;
    Clock::duration lookAgain_{};
    net::steady_timer laterTimer_;
    bool attempting_ = false, wokenAgain_ = false;
};

std::shared_ptr<LaterAnswer> answerLater(double seconds, double lookAgainSeconds, LaterAttempt attempt) {
    if (!answering || answering->again) return nullptr;
    answering->asked = true;
    answering->seconds = seconds;
    answering->lookAgain = lookAgainSeconds;
    answering->attempt = std::move(attempt);
    answering->waker = answering->host->waker();
    return answering->waker;
}

bool answerIsLater() { return answering && answering->asked; }

HttpFront::HttpFront(FrontLimits limits, Metrics& metrics) : limits_(limits), metrics_(metrics) {
    set_payload_max_length(limits_.framing.bodyBytes);
    set_keep_alive_timeout(time_t(std::ceil(limits_.idleSeconds)));
    set_keep_alive_max_count(limits_.requestsPerConnection);
    // A request whose answer was asked to come later, asked again: its
    // attempt answers instead of its route.
    set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!answering || !answering->again) return HandlerResponse::Unhandled;
        answering->answered = (*answering->again)(req, res, answering->lastTime);
        return HandlerResponse::Handled;
    });
}

HttpFront::~HttpFront() = default;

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
    boost::system::error_code e;
    tcp::resolver resolver(io_);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, e);
    if (e) {
        error = e.message();
        return -1;
    }
    error = "no address";
    for (const auto& entry : found) {
        tcp::acceptor acceptor(io_);
        acceptor.open(entry.endpoint().protocol(), e);
        // One server a port: no SO_REUSEPORT, so a second one is told the
        // port is taken instead of sharing its connections unseen.
        if (!e) acceptor.set_option(tcp::acceptor::reuse_address(true), e);
        if (!e) acceptor.bind(entry.endpoint(), e);
        if (!e) acceptor.listen(4096, e);
        if (!e) {
            acceptor_ = std::move(acceptor);
            return acceptor_.local_endpoint().port();
        }
        error = e.message();
    }
    return -1;
}

void HttpFront::accept() {
    // Each connection's handlers run one at a time (its strand), on any of
    // the sockets' threads.
    acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code e, tcp::socket socket) {
        if (e == net::error::operation_aborted || !acceptor_.is_open()) return;
        if (e) {
            // Out of files: accepting waits a little, rather than being
            // woken at once by the same waiting connection.
            acceptPause_.expires_after(std::chrono::milliseconds(100));
            acceptPause_.async_wait([this](beast::error_code aborted) {
                if (!aborted) accept();
            });
            return;
        }
        if (open_ >= limits_.connections) {
            metrics_.frontClosed("too_many_connections");
        } else {
            ++open_;
            std::make_shared<Connection>(*this, std::move(socket))->start();
        }
        accept();
    });
}

void HttpFront::stop() { io_.stop(); }

void HttpFront::run() {
    pool_ = std::make_unique<net::thread_pool>(limits_.threads);
    accept();
    std::vector<std::thread> more;
    for (size_t i = 1; i < limits_.socketThreads; ++i) more.emplace_back([this] { io_.run(); });
    io_.run();
    for (std::thread& t : more) t.join();
    // The answers being made are finished (and dropped): then every socket
    // closes with the handlers that hold it.
    pool_->join();
}

}  // namespace server
