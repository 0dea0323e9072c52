// A ride whose 201 was sent is never lost: the server is killed with
// SIGKILL at random moments while players send rides, started again on the
// same database each time, and every acknowledged ride is found, once.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "server_fixture.h"

namespace servertest {
namespace {

using nlohmann::json;

// Four threads post rides without pause while the main thread kills and replaces the server
// beneath them. They share the current port, a stop flag and a count of posts as atomics, and the
// ids answered with 201 in a set guarded by the mutex. Once the players are joined, a last server
// on the same database is asked for each id in that set. A post that got no answer proves nothing
// either way, so it is left out of the set.
class ServerKill : public ::testing::TestWithParam<std::string> {};
LANEHOP_ON_BOTH_DATABASES(ServerKill);

TEST_P(ServerKill, EveryAcknowledgedRideSurvivesSigkillUnderLoad) {
    TempFolder folder;
    TestDatabase database(GetParam(), folder);
    const std::string db = database.db;
    const RecordedRide ride = recordRide({0, 0, 0});
    // Declared after the database and the folder, so it is destroyed before they are and no server
    // is left using them.
    auto server = std::make_unique<ServerProcess>(db);
    std::atomic<int> port{server->port()};
    std::atomic<bool> stop{false};
    std::atomic<int> sentCount{0};
    std::mutex mutex;
    std::set<std::string> acknowledged;

    std::vector<std::thread> players;
    for (int p = 0; p < 4; ++p) {
        players.emplace_back([&, p] {
            Player player;
            for (int n = 0; !stop; ++n) {
                // A new client for each ride, because a restarted server listens on another port.
                httplib::Client http("127.0.0.1", port);
                http.set_read_timeout(30, 0);
                // The added last line, such as "# player 2 ride 7", makes each replay's text
                // different, and with it the id, which is a hash of that text. Since n grows after
                // a failure too, an unanswered ride is not sent again.
                const std::string replay = ride.replay + "# player " + std::to_string(p) + " ride " + std::to_string(n) + "\n";
                auto answer = player.post(http, "/api/v1/rides", rideBody(replay, ride.score, ride.coins, ride.frames));
                ++sentCount;
                if (answer && answer->status == 201) {
                    std::lock_guard<std::mutex> lock(mutex);
                    acknowledged.insert(json::parse(answer->body)["id"].get<std::string>());
                }
                // No answer usually means the server is down between a kill and the next start;
                // the pause keeps the thread from spinning until the port changes.
                if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // Each kill comes at a random moment after a ride or two have been
    // acknowledged since the last start, however slow the machine.
    auto acknowledgedCount = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return acknowledged.size();
    };
    std::mt19937 dice(std::random_device{}());
    for (int kill = 0; kill < 4; ++kill) {
        const size_t before = acknowledgedCount();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // After 60 seconds the kill goes ahead anyway. A shortfall then shows in the final count:
        // four kills with two new rides before each make the 8 asked for there.
        while (acknowledgedCount() < before + 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(dice() % 400));
        // SIGKILL is 9, so 137 is expected. The call waits for the process to end, so the next
        // server starts when this one is gone.
        EXPECT_EQ(server->stop(SIGKILL), 128 + SIGKILL);
        server = std::make_unique<ServerProcess>(db);
        port = server->port();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    // With the players joined, no thread can touch the set any more, so the loop below reads it
    // without the lock.
    for (std::thread& t : players) t.join();
    server->stop(SIGKILL);

    ServerProcess after(db);
    httplib::Client http = after.client();
    ASSERT_GE(acknowledged.size(), 8u) << "too few rides went through to tell (" << sentCount << " sent)";
    for (const std::string& id : acknowledged) {
        auto kept = http.Get(("/api/v1/rides/" + id).c_str());
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->status, 200) << "acknowledged ride " << id << " lost";
        EXPECT_EQ(json::parse(http.Get(("/api/v1/rides/" + id + "/status").c_str())->body)["status"], "accepted");
    }
}

}  // namespace
}  // namespace servertest
