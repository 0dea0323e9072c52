// Many servers on one PostgreSQL database: a ride sent to one is verified
// by whichever has a verifier free, and answered by the one it was sent
// to; a server killed while it checks a ride leaves it, once its lease has
// run out, to another.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <future>
#include <thread>

#include "server_fixture.h"

namespace servertest {
namespace {

using nlohmann::json;

std::string metricsOf(const ServerProcess& server) {
    httplib::Client http = server.client();
    auto answer = http.Get("/metrics");
    return answer ? answer->body : "";
}

bool says(const ServerProcess& server, const std::string& line) {
    return metricsOf(server).find(line + "\n") != std::string::npos;
}

std::string statusOf(const ServerProcess& server, const std::string& id) {
    httplib::Client http = server.client();
    auto answer = http.Get(("/api/v1/rides/" + id + "/status").c_str());
    return answer && answer->status == 200 ? json::parse(answer->body)["status"].get<std::string>() : "none";
}

// Waits (two and a half minutes at most, however loaded the machine) for `done`.
template <typename Done>
bool eventually(Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(ServerShared, ARideSentToOneServerIsVerifiedByAnotherAndAnsweredByTheFirst) {
    TempFolder folder;
    TestDatabase database("postgres", folder);
    ServerProcess front(database.db, {"--workers", "0"});  // receives, verifies nothing
    ServerProcess back(database.db, {"--workers", "1"});
    const RecordedRide ride = recordRide({0, 0, 0}, {"260 began 1 160 568", "261 ended 1 160 568"});
    Player player;
    httplib::Client http = front.client();
    // Forgeries first (once the ride is kept, any claims of it are answered
    // with what it is): each refused by the verifying server, and the
    // refusal given by the server it was sent to.
    auto forged = player.post(http, "/api/v1/rides", rideBody(ride.replay, ride.score + 1, ride.coins, ride.frames));
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 422) << forged->body;
    EXPECT_EQ(json::parse(forged->body)["reason"], "score");
    auto answer = player.post(http, "/api/v1/rides", rideBody(ride));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 201) << answer->body;
    EXPECT_EQ(json::parse(answer->body)["score"], ride.score);
    EXPECT_TRUE(says(back, "lanehop_rides_accepted_total 1")) << metricsOf(back);
    EXPECT_TRUE(says(back, "lanehop_rides_refused_total{reason=\"score\"} 1")) << metricsOf(back);
    EXPECT_TRUE(says(front, "lanehop_rides_accepted_total 0")) << metricsOf(front);
    // Both know it.
    EXPECT_EQ(statusOf(back, rideId(ride.replay)), "accepted");
    EXPECT_EQ(statusOf(front, rideId(ride.replay)), "accepted");
}

TEST(ServerShared, ALeaseLeftByAKilledServerRunsOutAndAnotherClaimsTheRide) {
    TempFolder folder;
    TestDatabase database("postgres", folder);
    auto first = std::make_unique<ServerProcess>(database.db, std::vector<std::string>{"--workers", "1", "--lease", "1"});
    // Its verifier stopped: it claims the ride and holds it, never answering.
    for (int verifier : first->verifiers(1)) kill(verifier, SIGSTOP);
    const RecordedRide ride = recordRide({0, 0, 0});
    const std::string id = rideId(ride.replay);
    Player player;
    auto sent = std::async(std::launch::async, [&] {
        httplib::Client http = first->client();
        return player.post(http, "/api/v1/rides", rideBody(ride)).error();
    });
    ASSERT_TRUE(eventually([&] { return says(*first, "lanehop_rides_in_hand 1"); }));

    // A second server meanwhile passes over it: the first renews its lease.
    ServerProcess second(database.db, {"--workers", "1", "--lease", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_TRUE(says(second, "lanehop_rides_in_hand 0"));
    EXPECT_EQ(statusOf(second, id), "pending");

    EXPECT_EQ(first->stop(SIGKILL), 128 + SIGKILL);
    sent.wait();
    ASSERT_TRUE(eventually([&] { return statusOf(second, id) == "accepted"; })) << statusOf(second, id);
    EXPECT_TRUE(says(second, "lanehop_rides_accepted_total 1")) << metricsOf(second);
    httplib::Client http = second.client();
    auto again = player.post(http, "/api/v1/rides", rideBody(ride));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 201);
}

}  // namespace
}  // namespace servertest
