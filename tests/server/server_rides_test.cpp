// The rides: a recorded ride accepted with its score, the same ride forged
// refused, a resubmission answered the same, tokens and their random state.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server_fixture.h"

namespace servertest {
namespace {

using nlohmann::json;

// Each test gets its own folder, database, server process, HTTP client and player, so counters and
// boards start empty. The members are built in the order written, each needing the one before it,
// and destroyed in reverse, so the server has ended before its database is dropped. A test records
// a ride with the real game, may alter the replay or the claimed figures, wraps them with rideBody
// and has the player sign and post them. The answer is then compared with what the server tells
// afterwards through its status, board and metrics pages.
class ServerRides : public ::testing::TestWithParam<std::string> {
protected:
    TempFolder folder;
    TestDatabase database{GetParam(), folder};
    ServerProcess server{database.db};
    httplib::Client http = server.client();
    Player player;
};
LANEHOP_ON_BOTH_DATABASES(ServerRides);

TEST_P(ServerRides, ARecordedRideIsAcceptedWithItsScoreAndAgainTheSame) {
    // The touch begins at frame 260 of the ride and ends at 261. The forgery test below uses the
    // same two lines, and there they are text to be replaced.
    const RecordedRide ride = recordRide({0, 0, 0}, {"260 began 1 160 568", "261 ended 1 160 568"});
    auto first = player.post(http, "/api/v1/rides", rideBody(ride));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 201) << first->body;
    const json answer = json::parse(first->body);
    EXPECT_EQ(answer["score"], ride.score);
    EXPECT_EQ(answer["ranked"], false) << "a ride without the server's token is kept unranked";
    // A SHA-256 is 32 bytes, so 64 hex digits.
    EXPECT_EQ(answer["id"].get<std::string>().size(), 64u);

    // A retry is a new request: a new time, so a new signature.
    const int64_t later = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count() + 1;
    auto again = player.post(http, "/api/v1/rides", rideBody(ride), later);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 201);
    // The id comes from the replay's text alone, so sending the same replay again leads to the
    // same ride.
    EXPECT_EQ(json::parse(again->body)["id"], answer["id"]);

    const std::string id = answer["id"];
    auto replay = http.Get(("/api/v1/rides/" + id).c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    EXPECT_EQ(replay->body, ride.replay) << "the replay comes back as sent, for WATCH";
    auto status = http.Get(("/api/v1/rides/" + id + "/status").c_str());
    ASSERT_TRUE(status);
    EXPECT_EQ(json::parse(status->body)["status"], "accepted");

    auto metrics = http.Get("/metrics");
    ASSERT_TRUE(metrics);
    // Still 1 after two posts: the resubmission was answered without being counted again. The
    // newline in the searched text keeps a value such as 10 from matching.
    EXPECT_NE(metrics->body.find("lanehop_rides_accepted_total 1\n"), std::string::npos) << metrics->body;
}

// One line of a replay changed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Changes the first match alone, and the new text may differ in length. If nothing matches,
    // the test is marked as failed and the text comes back unchanged, so a forgery that altered
    // nothing cannot go unnoticed.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_P(ServerRides, AForgedRideIsRefusedWithTheReason) {
    const RecordedRide ride = recordRide({0, 0, 0}, {"260 began 1 160 568", "261 ended 1 160 568"});
    // The replay's closing line: a ride of 900 frames ends with "900 end". The forgeries that move
    // the end replace this text.
    const std::string end = std::to_string(ride.frames) + " end";
    struct Forgery {
        const char* what;
        std::string body;
        // Null where the altered replay plays out differently and the claim that fails first
        // depends on how that goes; the loop then accepts any of three reasons.
        const char* reason;
    };
    // Where the end line is moved by 60 frames, one second of play, the claimed frames move with
    // it, so the two agree and the refusal has to come from playing the ride. "frames not its end"
    // does the opposite and changes the claim alone. The limit of 30 minutes at 60 frames a second
    // is 108,000 frames, so 108,001 is the first value over it. That claim does not fit the
    // replay's end either, so "too_long" also shows that the length is checked before the match.
    const Forgery forgeries[] = {
        {"its score raised", rideBody(ride.replay, ride.score + 1, ride.coins, ride.frames), "score"},
        {"its coins raised", rideBody(ride.replay, ride.score, ride.coins + 5, ride.frames), "coins"},
        {"its lane change made a jump",
         rideBody(replaced(replaced(ride.replay, "260 began 1 160 568", "260 began 1 480 568"), "261 ended 1 160 568",
                           "261 ended 1 480 568"),
                  ride.score, ride.coins, ride.frames),
         nullptr},
        {"its random state changed", rideBody(replaced(ride.replay, "random 0 0 0", "random 7 7 7"), ride.score,
                                              ride.coins, ride.frames),
         nullptr},
        {"its end moved later", rideBody(replaced(ride.replay, end, std::to_string(ride.frames + 60) + " end"),
                                         ride.score, ride.coins, ride.frames + 60),
         "frames"},
        {"its end moved sooner", rideBody(replaced(ride.replay, end, std::to_string(ride.frames - 60) + " end"),
                                          ride.score, ride.coins, ride.frames - 60),
         "past_end"},
        {"frames not its end", rideBody(ride.replay, ride.score, ride.coins, ride.frames + 1), "frames"},
        {"a saved game no ride has", rideBody(replaced(ride.replay, "save KEY_SELECT = 0", "save KEY_RECORD = false"),
                                              ride.score, ride.coins, ride.frames),
         "forbidden_key"},
        {"a session, not a ride", rideBody(replaced(ride.replay, "lanehop-replay 2\nride\n", "lanehop-replay 2\n"),
                                           ride.score, ride.coins, ride.frames),
         "not_a_ride"},
        {"longer than 30 minutes", rideBody(ride.replay, ride.score, ride.coins, 108001), "too_long"},
        {"not a replay", rideBody("hello", 1, 0, 10), "unreadable"},
    };
    // One player sends them all within moments, which works because each body is different and so
    // is each signature.
    for (const Forgery& f : forgeries) {
        SCOPED_TRACE(f.what);
        auto answer = player.post(http, "/api/v1/rides", f.body);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 422) << answer->body;
        const json body = json::parse(answer->body);
        EXPECT_FALSE(body["error"].get<std::string>().empty());
        if (f.reason) EXPECT_EQ(body["reason"], f.reason);
        else EXPECT_TRUE(body["reason"] == "score" || body["reason"] == "frames" || body["reason"] == "past_end")
            << body;
    }
    auto board = http.Get("/api/v1/board?period=all");
    ASSERT_TRUE(board);
    EXPECT_TRUE(json::parse(board->body)["rides"].empty());
}

// Goes through a token's whole life: dealt with its random state, used for one ranked ride, then
// refused on a second ride, on a ride from another random state and in altered form from another
// player.
TEST_P(ServerRides, ARideOnTheServersDiceIsRankedOnceAndItsTokenOnlyOnce) {
    auto dealt = player.post(http, "/api/v1/rides/start", "");
    ASSERT_TRUE(dealt);
    ASSERT_EQ(dealt->status, 201) << dealt->body;
    const json token = json::parse(dealt->body);
    const std::array<uint16_t, 3> random = {token["random"][0], token["random"][1], token["random"][2]};
    // Taken after the answer has arrived, so it is no earlier than the server's own time of issue,
    // and a wait counted from here cannot be too short. A ride of 900 frames waits 15,000 + 1,100
    // ms.
    const auto issued = std::chrono::steady_clock::now();
    RecordedRide ride = recordRide(random);
    // Added after recording, so the ride and its figures stay as played, but the replay's text
    // changes and its id with it.
    ride.replay = withToken(ride.replay, token["token"]);

    // A token's ride cannot arrive sooner than it lasts; then it may.
    std::this_thread::sleep_until(issued + std::chrono::milliseconds(ride.frames * 1000 / 60 + 1100));
    auto answer = player.post(http, "/api/v1/rides", rideBody(ride));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 201) << answer->body;
    const json accepted = json::parse(answer->body);
    EXPECT_EQ(accepted["ranked"], true);
    EXPECT_EQ(accepted["rank"], 1);
    EXPECT_EQ(accepted["period_ranks"]["day"], 1);

    auto board = http.Get("/api/v1/board?period=day");
    ASSERT_TRUE(board);
    const json rows = json::parse(board->body)["rides"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], accepted["id"]);
    EXPECT_EQ(rows[0]["score"], ride.score);

    // The same token on another ride, and a token with another random state.
    RecordedRide other = recordRide(random, {"100 began 1 480 568", "101 ended 1 480 568"});
    // Played from the same random state with another touch, so it is a different replay with its
    // own id. Otherwise the server could answer it as a resubmission of the accepted ride instead
    // of judging the token.
    auto reused = player.post(http, "/api/v1/rides", rideBody(withToken(other.replay, token["token"]), other.score,
                                                                other.coins, other.frames));
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->status, 422);
    EXPECT_EQ(json::parse(reused->body)["reason"], "token");

    // The same empty body as the first request. The wait above lasted over a second, so the
    // signing time, and with it the signature, is new.
    auto second = player.post(http, "/api/v1/rides/start", "");
    ASSERT_TRUE(second);
    const std::string fresh = json::parse(second->body)["token"];
    // The fresh token has not been used, but this ride was played from the first token's random
    // state, so the two do not belong together.
    auto wrongDice = player.post(http, "/api/v1/rides", rideBody(withToken(other.replay, fresh), other.score,
                                                                   other.coins, other.frames));
    ASSERT_TRUE(wrongDice);
    EXPECT_EQ(wrongDice->status, 422);
    EXPECT_EQ(json::parse(wrongDice->body)["reason"], "token") << wrongDice->body;

    Player stranger;
    // Two things are wrong at once, another player's key and a token with a character added, so
    // the status is checked and the reason is not.
    auto stolen = stranger.post(http, "/api/v1/rides", rideBody(withToken(other.replay, fresh + "0"), other.score,
                                                                  other.coins, other.frames));
    ASSERT_TRUE(stolen);
    EXPECT_EQ(stolen->status, 422);
}

}  // namespace
}  // namespace servertest
