// The server's sockets: clients that send slowly, or nothing, or go idle
// hold no thread and are hung up on; what a client sends in one piece
// (requests back to back, a body after "100 Continue", a request and then
// its end) is answered as any other; what the sockets refuse or close is
// counted in /metrics.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server_fixture.h"

namespace servertest {
namespace {

// Everything the server sends until it closes the connection (or `wait`
// passes without a byte).
std::string readToEnd(int fd, int waitMs = 30000) {
    std::string text;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return text + "<no end>";
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return text;
        text.append(buffer, size_t(n));
    }
}

void sendAll(int fd, const std::string& bytes) {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

// Whether the server has closed the connection: a read sees its end (or a
// reset). Bytes it sent first are read past.
// The count of one of the front's refusals or closings in /metrics (0 when
// it has none).
long frontCount(ServerProcess& server, const std::string& family, const std::string& reason) {
    auto metrics = server.client().Get("/metrics");
    if (!metrics) return -1;
    const std::string line = "lanehop_front_" + family + "_total{reason=\"" + reason + "\"} ";
    const size_t at = metrics->body.find(line);
    return at == std::string::npos ? 0 : std::stol(metrics->body.substr(at + line.size()));
}

bool closedByServer(int fd) {
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) return true;
    }
}

TEST(ServerConnections, ManySlowClientsHoldNoThreadAndAreHungUpOn) {
    TempFolder folder;
    // Short deadlines, so the test is quick: a request must be in within 2 s,
    // an idle connection lasts 1 s. Two verifiers: 32 threads answer.
    ServerProcess server(folder / "slow.db", {"--request-timeout", "2", "--idle-timeout", "1"});
    // More slow clients than the server has threads: some drip a request a
    // byte every 200 ms (far inside any timeout between two bytes), some
    // send nothing, some are served once and then stay idle. (The request
    // is long enough that a byte every 200 ms would take a minute.)
    const std::string request = "POST /api/v1/feedback HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(300, 'p') +
                                "\r\nContent-Length: 100\r\n\r\n";
    struct Slow {
        int fd;
        enum { Drips, Silent, Idle } kind;
        size_t sent = 0;
        bool closed = false;
    };
    std::vector<Slow> slow;
    for (int i = 0; i < 120; ++i) {
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        slow.push_back({fd, i % 4 == 0 ? Slow::Silent : i % 4 == 1 ? Slow::Idle : Slow::Drips});
        if (slow.back().kind == Slow::Idle) {
            sendAll(fd, "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        }
    }
    std::thread dripper([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (size_t open = slow.size(); open > 0 && std::chrono::steady_clock::now() < giveUp;) {
            open = 0;
            for (Slow& s : slow) {
                if (s.closed) continue;
                if (s.kind == Slow::Drips && s.sent < request.size()) {
                    if (send(s.fd, request.data() + s.sent, 1, MSG_NOSIGNAL) == 1) ++s.sent;
                }
                s.closed = closedByServer(s.fd);
                open += !s.closed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // Meanwhile an honest client is answered: a read and a signed write.
    httplib::Client honest = server.client();
    auto health = honest.Get("/healthz");
    Player player;
    auto named = player.put(honest, "/api/v1/players/me", R"({"name":"Honest"})");
    honest.stop();  // its kept-alive connection is not one of the idle ones counted below
    dripper.join();
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->status, 200) << named->body;
    int open = 0;
    for (const Slow& s : slow) {
        open += !s.closed;
        close(s.fd);
    }
    EXPECT_EQ(open, 0) << "the server should hang up on every slow, silent or idle client";
    // A dripping client never got its request in.
    for (const Slow& s : slow) {
        if (s.kind == Slow::Drips) {
            EXPECT_LT(s.sent, request.size());
        }
    }
    // Each closed for its own deadline: the silent and the dripping ones
    // for their request's, the idle ones for theirs.
    EXPECT_EQ(frontCount(server, "closed", "request_timeout"), 90);
    EXPECT_EQ(frontCount(server, "closed", "idle_timeout"), 30);
}

TEST(ServerConnections, RequestsInOnePieceBackToBackAfterContinueOrBeforeTheEnd) {
    TempFolder folder;
    ServerProcess server(folder / "pieces.db");
    const std::string health = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool halfClose;          // the client shuts its side after sending
        int answers;             // "HTTP/1.1 200" lines expected
        bool continues;          // a "100 Continue" expected first
    };
    const std::string board = "GET /api/v1/board HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    const Case cases[] = {
        {"three requests in one write", health + health + board, false, 3, false},
        {"a request, then the client's end", "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", true, 1, false},
        {"a body announced with Expect", "", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        std::string answer;
        if (c.continues) {
            // Headers first; the body only once the server says to go on.
            const std::string body = R"({"name":"x"})";
            sendAll(fd, "PUT /api/v1/players/me HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n");
            char first[25];
            size_t got = 0;
            while (got < sizeof first) {
                const ssize_t n = read(fd, first + got, sizeof first - got);
                ASSERT_GT(n, 0);
                got += size_t(n);
            }
            EXPECT_EQ(std::string(first, sizeof first), "HTTP/1.1 100 Continue\r\n\r\n");
            sendAll(fd, body);
            answer = readToEnd(fd);
            EXPECT_EQ(answer.find("100 Continue"), std::string::npos) << "said once";
            EXPECT_EQ(answer.rfind("HTTP/1.1 401", 0), 0u) << answer;  // unsigned: refused, but answered
        } else {
            sendAll(fd, c.bytes);
            if (c.halfClose) shutdown(fd, SHUT_WR);
            answer = readToEnd(fd);
            size_t count = 0;
            for (size_t at = answer.find("HTTP/1.1 200"); at != std::string::npos; at = answer.find("HTTP/1.1 200", at + 1))
                ++count;
            EXPECT_EQ(count, size_t(c.answers)) << answer;
        }
        EXPECT_EQ(answer.find("<no end>"), std::string::npos) << "the server closes after the last answer";
        close(fd);
    }
}

TEST(ServerConnections, RequestsTheSocketsCannotFrameAreRefusedAtOnce) {
    TempFolder folder;
    ServerProcess server(folder / "frames.db");
    struct Case {
        const char* what;
        std::string bytes;
        const char* status;
    };
    const Case cases[] = {
        {"a chunked body", "POST /api/v1/feedback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "HTTP/1.1 411"},
        {"a length that is no number", "POST /api/v1/feedback HTTP/1.1\r\nHost: x\r\nContent-Length: ten\r\n\r\n",
         "HTTP/1.1 400"},
        {"headers past 8 KB", "GET /healthz HTTP/1.1\r\nX-Long: " + std::string(9000, 'h'), "HTTP/1.1 431"},
        {"a body past 300 KB", "POST /api/v1/feedback HTTP/1.1\r\nHost: x\r\nContent-Length: 400000\r\n\r\n{",
         "HTTP/1.1 413"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        sendAll(fd, c.bytes);
        const std::string answer = readToEnd(fd);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
        EXPECT_NE(answer.find("\"error\""), std::string::npos) << answer;
        close(fd);
    }
    for (const char* reason : {"chunked_body", "bad_request", "headers_too_large", "body_too_large"}) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(frontCount(server, "refused", reason), 1);
    }
}

}  // namespace
}  // namespace servertest
