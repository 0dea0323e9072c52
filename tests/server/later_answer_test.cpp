// Answers made later by the HTTP front: requests waiting for something
// (as a ride's sender waits for its verdict) hold none of the pool's
// threads, are answered once woken, and are answered for the last time
// when their wait is over. The front runs in this process, on two threads.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/http_front.h"
#include "server/later_answer.h"

namespace {

// A front of two pool threads on a free port, serving until the end.
class TwoThreadFront {
public:
    explicit TwoThreadFront(const std::function<void(httplib::Server&)>& routes) : front_(limits(), metrics_) {
        routes(front_);
        std::string error;
        port_ = front_.listenOn("127.0.0.1", 0, error);
        EXPECT_GT(port_, 0) << error;
        serving_ = std::thread([this] { front_.run(); });
    }
    ~TwoThreadFront() {
        front_.stop();
        serving_.join();
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(60, 0);
        return c;
    }

private:
    static server::FrontLimits limits() {
        server::FrontLimits l;
        l.threads = 2;
        return l;
    }
    server::Metrics metrics_;
    server::HttpFront front_;
    int port_ = -1;
    std::thread serving_;
};

TEST(LaterAnswer, WaitingRequestsHoldNoThreadAndAreAnsweredOnceWoken) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<server::LaterAnswer>> waiting;
    std::atomic<bool> released{false};
    TwoThreadFront front([&](httplib::Server& http) {
        http.Get("/wait", [&](const httplib::Request&, httplib::Response&) {
            auto later = server::answerLater(60, 60, [&](const httplib::Request&, httplib::Response& res, bool) {
                if (!released) return false;
                res.set_content("done", "text/plain");
                return true;
            });
            ASSERT_TRUE(later);
            EXPECT_TRUE(server::answerIsLater());
            std::lock_guard<std::mutex> lock(mutex);
            waiting.push_back(later);
            changed.notify_all();
        });
        http.Get("/now", [](const httplib::Request&, httplib::Response& res) {
            EXPECT_FALSE(server::answerIsLater());
            res.set_content("now", "text/plain");
        });
    });
    // Three times as many waiting requests as threads.
    constexpr int kWaiting = 6;
    std::vector<std::thread> senders;
    std::vector<std::string> answers(kWaiting);
    for (int i = 0; i < kWaiting; ++i)
        senders.emplace_back([&, i] {
            auto answer = front.client().Get("/wait");
            answers[i] = answer ? std::to_string(answer->status) + " " + answer->body : "no answer";
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return waiting.size() == kWaiting; }));
    }
    // Every one of them is waiting, and another request is still answered.
    auto now = front.client().Get("/now");
    ASSERT_TRUE(now);
    EXPECT_EQ(now->body, "now");
    released = true;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& later : waiting) later->wake();
    }
    for (auto& s : senders) s.join();
    for (const std::string& answer : answers) EXPECT_EQ(answer, "200 done");
}

TEST(LaterAnswer, AnUnwokenAnswerIsMadeWhenItsWaitIsOver) {
    std::atomic<int> lastTimes{0};
    TwoThreadFront front([&](httplib::Server& http) {
        http.Get("/wait", [&](const httplib::Request&, httplib::Response&) {
            // Looked at again every 50 ms, for 300 ms.
            server::answerLater(0.3, 0.05, [&](const httplib::Request& req, httplib::Response& res, bool lastTime) {
                if (!lastTime) return false;
                ++lastTimes;
                res.status = 202;
                res.set_content("over " + req.path, "text/plain");
                return true;
            });
        });
    });
    auto answer = front.client().Get("/wait");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 202);
    EXPECT_EQ(answer->body, "over /wait");  // the attempt is given the request again
    EXPECT_EQ(lastTimes, 1);
}

TEST(LaterAnswer, OutsideTheFrontAHandlerAnswersNow) {
    EXPECT_FALSE(server::answerLater(1, 1, [](const httplib::Request&, httplib::Response&, bool) { return true; }));
    EXPECT_FALSE(server::answerIsLater());
}

}  // namespace
