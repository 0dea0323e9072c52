// What the server remembers is in its database, not its memory: after a
// restart a signature it has seen is still refused, a refused ride is still
// refused with its reason, and a ride that was waiting for its verifier
// when the server was killed is verified then, without being sent again.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <future>
#include <thread>

#include "server_fixture.h"

namespace servertest {
namespace {

using nlohmann::json;

json statusOf(const ServerProcess& server, const std::string& id) {
    httplib::Client http = server.client();
    auto answer = http.Get(("/api/v1/rides/" + id + "/status").c_str());
    if (!answer) return json{{"status", "no answer"}};
    if (answer->status != 200) return json{{"status", std::to_string(answer->status)}};
    return json::parse(answer->body);
}

class ServerRestart : public ::testing::TestWithParam<std::string> {};
LANEHOP_ON_BOTH_DATABASES(ServerRestart);

TEST_P(ServerRestart, ASeenSignatureAndARefusedRideAreRememberedAcrossARestart) {
    TempFolder folder;
    TestDatabase database(GetParam(), folder);
    const std::string db = database.db;
    const RecordedRide ride = recordRide({0, 0, 0});
    Player player;
    const std::string path = "/api/v1/players/me", body = R"({"name":"Ada"})";
    const httplib::Headers signedOnce = player.sign("PUT", path, body);
    const std::string forged = rideBody(ride.replay, ride.score + 1, ride.coins, ride.frames);
    {
        ServerProcess server(db);
        httplib::Client http = server.client();
        auto named = http.Put(path.c_str(), signedOnce, body, "application/json");
        ASSERT_TRUE(named);
        ASSERT_EQ(named->status, 200) << named->body;
        auto refused = player.post(http, "/api/v1/rides", forged);
        ASSERT_TRUE(refused);
        ASSERT_EQ(refused->status, 422) << refused->body;
        server.stop(SIGKILL);
    }
    ServerProcess again(db);
    httplib::Client http = again.client();
    auto copy = http.Put(path.c_str(), signedOnce, body, "application/json");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->status, 401) << "the very same request, after a restart: " << copy->body;

    // A retry is a new request, with a new time (so a new signature).
    const int64_t later = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count() + 2;
    auto sentAgain = player.post(http, "/api/v1/rides", forged, later);
    ASSERT_TRUE(sentAgain);
    EXPECT_EQ(sentAgain->status, 422);
    EXPECT_EQ(json::parse(sentAgain->body)["reason"], "score");
    const json status = statusOf(again, rideId(ride.replay));
    EXPECT_EQ(status["status"], "refused") << status;
    EXPECT_EQ(status["reason"], "score");
    // The ride's honest claims are another matter, and accepted.
    auto honest = player.post(http, "/api/v1/rides", rideBody(ride));
    ASSERT_TRUE(honest);
    EXPECT_EQ(honest->status, 201) << honest->body;
}

TEST_P(ServerRestart, ARideWaitingForItsVerifierWhenTheServerIsKilledIsVerifiedAfterTheRestart) {
    TempFolder folder;
    TestDatabase database(GetParam(), folder);
    const std::string db = database.db;
    const RecordedRide ride = recordRide({0, 0, 0});
    Player player;
    auto server = std::make_unique<ServerProcess>(db, std::vector<std::string>{"--workers", "1", "--lease", "1"});
    // Its one verifier stopped: the ride is claimed and held, never answered.
    for (int verifier : server->verifiers(1)) kill(verifier, SIGSTOP);
    auto sent = std::async(std::launch::async, [&] {
        httplib::Client http = server->client();
        return player.post(http, "/api/v1/rides", rideBody(ride)).error();
    });
    const std::string id = rideId(ride.replay);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    bool claimed = false;
    while (!claimed && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        httplib::Client http = server->client();
        auto metrics = http.Get("/metrics");
        claimed = metrics && metrics->body.find("lanehop_rides_in_hand 1\n") != std::string::npos;
    }
    ASSERT_TRUE(claimed) << "the server never took the ride";
    EXPECT_EQ(statusOf(*server, id)["status"], "pending");
    EXPECT_EQ(server->stop(SIGKILL), 128 + SIGKILL);
    sent.wait();

    // Started again: the ride is known (pending, or verified already once
    // the dead server's lease ran out), and verified without being sent.
    ServerProcess after(db, {"--workers", "1", "--lease", "1"});
    const std::string first = statusOf(after, id)["status"];
    EXPECT_TRUE(first == "pending" || first == "accepted") << first;
    std::string now = first;
    while (now != "accepted" && std::chrono::steady_clock::now() < giveUp + std::chrono::seconds(150)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = statusOf(after, id)["status"];
    }
    EXPECT_EQ(now, "accepted");
    httplib::Client http = after.client();
    auto kept = http.Get(("/api/v1/rides/" + id).c_str());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, ride.replay);
}

}  // namespace
}  // namespace servertest
