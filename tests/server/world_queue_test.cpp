// The world client's own rules, on a transport the test answers by hand
// and a clock it sets: the unsent rides bounded to the best 20, sent only
// above the day's best, each once; backoff while the server is away; a
// 202 asked about later, a 422 dropped; nothing asked or taken in while a
// ride runs; a damaged file kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backend/world/board_file.h"
#include "backend/world/world_client.h"
#include "engine/files/file_writer.h"
#include "server_fixture.h"

namespace {

using nlohmann::json;

// Tests the world client from outside by taking the place of its network, clock and folder.
// HandTransport holds the client's requests until a test answers them by path, and the answers
// wait there until the client's poll takes them. Client joins that transport to a temporary
// folder, a file writer and a settable time, and can start a second client on the same folder to
// play a restart. The tests go in steps: cause a request, answer it, move the clock if needed,
// poll, then look at the client, the waiting requests or the written file.
struct HandTransport : world::WorldTransport {
    // An asked path ending in '?' matches by its beginning, whatever the query says; others must
    // be equal. So "/api/v1/rides" does not count "/api/v1/rides/start", and "/api/v1/board?" does
    // not pick up the player's request.
    static bool matches(const std::string& path, const std::string& asked) {
        return path == asked || (asked.back() == '?' && path.rfind(asked, 0) == 0);
    }
    std::vector<world::WorldRequest> sent;  // not yet answered
    std::vector<world::WorldAnswer> ready;
    void send(world::WorldRequest request) override { sent.push_back(std::move(request)); }
    bool take(std::vector<world::WorldAnswer>& into) override {
        into.clear();
        if (ready.empty()) return false;
        into.swap(ready);
        return true;
    }
    int inFlight() const override { return int(sent.size()); }
    void finish(int) override {}
    // Answers the first request to `path` (or starting with it, when it
    // ends in '?'); false when there is none.
    bool answer(const std::string& path, int status, const std::string& body = "{}") {
        for (auto it = sent.begin(); it != sent.end(); ++it)
            if (matches(it->path, path)) {
                // Status 0 plays a server that cannot be reached, and is the one status given an
                // error text. The id is copied before the erase, which invalidates the iterator;
                // hence the return straight after it.
                ready.push_back(world::WorldAnswer{it->id, status, body, status ? "" : "refused", 0});
                sent.erase(it);
                return true;
            }
        return false;
    }
    int count(const std::string& path) const {
        int n = 0;
        for (const auto& r : sent) n += matches(r.path, path);
        return n;
    }
};

// Members are destroyed last to first, so the client goes before the writer it uses, and the
// folder goes after both.
struct Client {
    servertest::TempFolder folder;
    engine::FileWriter writer;
    std::time_t now = 1'800'000'000;
    // Borrowed: the client owns the transport, so this dangles from client.reset() until the next
    // start().
    HandTransport* transport = nullptr;
    std::unique_ptr<world::WorldClient> client;
    void start() {
        auto t = std::make_unique<HandTransport>();
        transport = t.get();
        client = std::make_unique<world::WorldClient>(folder.path, std::move(t), writer, [this] { return now; });
    }
    // Flushes first, as writes go through the writer and may still be queued. Parsing throws when
    // the file is not whole JSON, which fails the test.
    json file() {
        writer.flush();
        std::ifstream in(folder / "world.json");
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str());
    }
    // Plays a 100-frame ride with no coins from start to end. The score is written into the
    // made-up replay, so equal scores give equal texts and different scores different ones; the
    // test for duplicates relies on that.
    void ride(int score, const std::string& replay = "") {
        client->rideStarted(false);
        client->rideEnded(replay.empty() ? "lanehop-replay 2\nride\n# " + std::to_string(score) + "\n100 end\n" : replay, score, 0, 100);
    }
};

TEST(WorldQueue, KeepsTheBestTwentyUnsentRidesEachOnce) {
    Client c;
    c.start();
    c.transport->answer("/api/v1/rides/start", 0);  // the server is away
    c.client->poll();
    for (int score = 1; score <= 25; ++score) c.ride(score);
    c.ride(25);  // the same ride again
    EXPECT_EQ(c.client->unsentRides(), world::WorldClient::kMostUnsentRides);
    c.client->poll();
    const json rides = c.file()["rides"];
    ASSERT_EQ(rides.size(), 20u);
    EXPECT_EQ(rides.front()["score"], 25);
    // Scores 25 down to 6 are twenty rides. Had the second 25 been kept as a ride of its own, the
    // list would run 25, 25, 24 and so on and end at 7, so this checks the duplicate too.
    EXPECT_EQ(rides.back()["score"], 6) << "the worst five left";

    // A new client on the same folder has them still.
    c.client.reset();
    c.start();
    EXPECT_EQ(c.client->unsentRides(), 20u);
}

TEST(WorldQueue, SendsOnlyAboveTheDaysBestAndBacksOffWhileTheServerIsAway) {
    Client c;
    c.start();
    ASSERT_TRUE(c.transport->answer("/api/v1/rides/start", 201,
                                    R"({"token":"t.1","random":[1,2,3],"expires":"2027-01-20T00:00:00Z"})"));
    c.client->poll();
    ASSERT_NE(c.client->tokenAtHand(), nullptr);
    EXPECT_EQ(c.client->tokenAtHand()->random[2], 3);

    // Started with true, the ride takes the token: tokenAtHand() turns null at once, before the
    // next poll.
    c.client->rideStarted(true);
    EXPECT_EQ(c.client->tokenAtHand(), nullptr);
    c.client->poll();
    EXPECT_EQ(c.transport->count("/api/v1/rides/start"), 0) << "no token asked for while a ride runs";
    c.client->rideEnded("lanehop-replay 2\nride\n# fifty\n6000 end\n", 50, 3, 6000);
    c.client->poll();
    EXPECT_EQ(c.transport->count("/api/v1/rides/start"), 1) << "the next token is asked for once the ride has ended";
    EXPECT_EQ(c.transport->count("/api/v1/rides"), 0) << "not sent sooner after its token than it lasted";

    // 6000 frames at 60 a second are 100 s, and 2 s to spare make 102.
    c.now += 6000 / 60 + 2;  // the ride's length after its token
    c.client->poll();
    ASSERT_TRUE(c.transport->answer("/api/v1/rides", 0)) << "sent once it may be";  // ... and the server is away
    c.client->poll();
    EXPECT_EQ(c.transport->count("/api/v1/rides"), 0);
    // The wait doubles from one failure to the next: refused at t, nothing at t+1, sent at t+2;
    // refused again there, nothing at t+5, sent at t+6.
    c.now += 1;
    c.client->poll();
    EXPECT_EQ(c.transport->count("/api/v1/rides"), 0) << "backing off";
    c.now += 1;
    c.client->poll();
    ASSERT_TRUE(c.transport->answer("/api/v1/rides", 0)) << "tried again after 2 s";
    c.client->poll();
    c.now += 3;
    c.client->poll();
    EXPECT_EQ(c.transport->count("/api/v1/rides"), 0) << "then after 4 s";
    c.now += 1;
    c.client->poll();
    ASSERT_EQ(c.transport->count("/api/v1/rides"), 1);
    // The token request from above is still unanswered in `sent`, so the ride is read from the
    // back, where the newest request stands.
    const json sent = json::parse(c.transport->sent.back().body);
    EXPECT_EQ(sent["score"], 50);
    EXPECT_EQ(sent["coins"], 3);
    EXPECT_EQ(sent["frames"], 6000);
    EXPECT_TRUE(c.transport->sent.back().sign);
    ASSERT_TRUE(c.transport->answer("/api/v1/rides", 201,
                                    R"({"id":"x","score":50,"ranked":true,"rank":1,"period_ranks":{"day":1,"week":1,"all":1}})"));
    c.client->poll();
    EXPECT_EQ(c.client->unsentRides(), 0u);
    EXPECT_EQ(c.client->bestOfDay(), 50);

    c.ride(40);
    EXPECT_EQ(c.client->unsentRides(), 0u) << "below the day's best: not sent";
    c.ride(60);
    EXPECT_EQ(c.client->unsentRides(), 1u);
    c.now += 86400;
    EXPECT_EQ(c.client->bestOfDay(), 0) << "a new day";
}

TEST(WorldQueue, APendingRideIsAskedAboutAndARefusedOneDropped) {
    Client c;
    c.start();
    c.transport->answer("/api/v1/rides/start", 0);
    c.client->poll();
    // The refused token request has started the backoff; its first wait is 2 s, so the ride can go
    // out at the next poll.
    c.now += 2;
    c.ride(7);
    c.client->poll();
    const std::string id(64, 'a');
    // With a 202 the ride is taken but not yet judged: it stays in the queue and is asked about by
    // the id given here.
    ASSERT_TRUE(c.transport->answer("/api/v1/rides", 202, R"({"id":")" + id + R"(","status":"pending"})"));
    c.client->poll();
    EXPECT_EQ(c.client->unsentRides(), 1u);
    c.now += 5;
    c.client->poll();
    ASSERT_EQ(c.transport->count("/api/v1/rides/" + id + "/status"), 1);
    ASSERT_TRUE(c.transport->answer("/api/v1/rides/" + id + "/status", 200, R"({"id":")" + id + R"(","status":"refused","reason":"score"})"));
    c.client->poll();
    EXPECT_EQ(c.client->unsentRides(), 0u) << "the server has answered for it";

    c.ride(8);
    c.client->poll();
    c.transport->answer("/api/v1/rides/start", 0);
    // A 422 takes the ride out at once, unlike status 0, which keeps it for another try.
    ASSERT_TRUE(c.transport->answer("/api/v1/rides", 422, R"({"error":"the score differs","reason":"score"})"));
    c.client->poll();
    EXPECT_EQ(c.client->unsentRides(), 0u);
}

TEST(WorldQueue, NothingIsTakenInWhileARideRuns) {
    Client c;
    c.start();
    c.client->fetchBoard(world::Period::Day);
    c.client->rideStarted(false);
    ASSERT_TRUE(c.transport->answer("/api/v1/board?", 200, R"({"period":"day","rides":[]})"));
    c.client->poll();
    EXPECT_TRUE(c.client->board(world::Period::Day).fetching);
    // take() would have emptied `ready`, so one answer still there shows that poll did not call
    // it.
    EXPECT_EQ(c.transport->ready.size(), 1u) << "left in the transport";
    c.client->rideEnded({}, 0, 0, 0);  // left before its end
    c.client->poll();
    EXPECT_EQ(c.client->board(world::Period::Day).state, world::WorldBoard::State::Fresh);
}

// The boards fetched are kept across a restart: the next run shows them
// (Kept, as fetched then, with the player's row lit) until it fetches
// again, and offline it keeps them.
TEST(WorldQueue, TheBoardsLastFetchedAreKeptForTheNextRun) {
    const std::string rows = R"({"period":"day","rides":[
        {"rank":1,"name":"אורי","score":900,"vehicle":3,"date":"2027-01-03T10:00:00Z","id":")" + std::string(64, 'a') + R"("},
        {"rank":2,"name":"Zoë","score":400,"vehicle":0,"date":"2027-01-03T11:00:00Z","id":")" + std::string(64, 'b') + R"("}]})";
    const std::string me = R"({"player":{"rank":2,"name":"Zoë","score":400,"vehicle":0,"date":"2027-01-03T11:00:00Z","id":")" +
                           std::string(64, 'b') + R"("}})";
    Client c;
    c.start();
    c.client->fetchBoard(world::Period::Day);
    ASSERT_TRUE(c.transport->answer("/api/v1/board?", 200, rows));
    // The path reaches the transport with "{key}" still in it as plain text, so the test can match
    // it without knowing the player's key.
    ASSERT_TRUE(c.transport->answer("/api/v1/board/player/{key}?", 200, me));
    c.client->poll();
    const std::time_t fetched = c.now;
    c.client.reset();
    c.writer.flush();
    ASSERT_TRUE(std::filesystem::exists(c.folder / world::kBoardFileName));

    c.now += 3600;
    c.start();
    // The reference is used again after the fetch and poll below, so it relies on the client
    // updating the board in place.
    const world::WorldBoard& day = c.client->board(world::Period::Day);
    EXPECT_EQ(day.state, world::WorldBoard::State::Kept);
    EXPECT_EQ(day.fetchedAt, fetched);
    ASSERT_EQ(day.rows.size(), 2u);
    EXPECT_EQ(day.rows[0].name, "אורי");
    EXPECT_EQ(day.rows[0].vehicle, 3);
    EXPECT_EQ(day.rows[1].id, std::string(64, 'b'));
    EXPECT_TRUE(day.rows[1].mine && !day.rows[0].mine) << "the player's row lit";
    EXPECT_TRUE(day.hasPlayer);
    EXPECT_EQ(day.player.rank, 2);
    EXPECT_EQ(c.client->board(world::Period::Week).state, world::WorldBoard::State::Empty) << "never fetched";

    c.client->fetchBoard(world::Period::Day);
    ASSERT_TRUE(c.transport->answer("/api/v1/board?", 0));
    ASSERT_TRUE(c.transport->answer("/api/v1/board/player/{key}?", 0));
    c.client->poll();
    EXPECT_EQ(day.state, world::WorldBoard::State::Offline);
    EXPECT_EQ(day.rows.size(), 2u) << "offline, it shows what it last fetched";
    EXPECT_EQ(day.fetchedAt, fetched);
}

// A damaged file of kept boards is passed over: the boards start empty,
// and the next answer writes it whole again.
TEST(WorldQueue, ADamagedFileOfKeptBoardsIsPassedOver) {
    const std::string row = R"({"rank":1,"name":"A","score":9,"vehicle":0,"date":"2027-01-03T10:00:00Z","id":"x"})";
    // The fifth text holds a good row before a broken one. Its board must come up empty too, so a
    // single bad row spoils the rest.
    const std::string cases[] = {
        "{\"version\": 1, \"boards\": {\"day\": ",              // cut short
        "[1,2]",                                               // not an object
        "{\"version\": 2, \"boards\": {}}",                     // another version
        "{\"version\": 1, \"boards\": {\"day\": {\"fetched_at\": 5, \"rows\": 3}}}",  // rows not a list
        "{\"version\": 1, \"boards\": {\"day\": {\"fetched_at\": 5, \"rows\": [" + row + ", {\"rank\": \"1\"}]}}}",
        "\x01\x02",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        Client c;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // start() reads the folder.
        std::ofstream(c.folder / world::kBoardFileName) << text;
        c.start();
        for (int p = 0; p < world::kPeriods; ++p) {
            EXPECT_EQ(c.client->board(world::Period(p)).state, world::WorldBoard::State::Empty);
            EXPECT_TRUE(c.client->board(world::Period(p)).rows.empty());
        }
        c.client->fetchBoard(world::Period::Week);
        ASSERT_TRUE(c.transport->answer("/api/v1/board?", 200, R"({"period":"week","rides":[)" + row + "]}"));
        c.client->poll();
        c.writer.flush();
        std::ifstream in(c.folder / world::kBoardFileName);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(json::parse(kept.str())["boards"]["week"]["rows"][0]["name"], "A");
    }
}

TEST(WorldQueue, ADamagedFileIsKeptAsideAndTheClientStartsAfresh) {
    for (const char* text : {"{\"version\": 1, \"rides\": 3", "[1,2]", "{\"version\": 9}", "\x01\x02"}) {
        Client c;
        std::ofstream(c.folder / "world.json") << text;
        c.start();
        EXPECT_EQ(c.client->unsentRides(), 0u);
        // An unknown version counts as damage just as broken JSON does. The old file stays under
        // the new name, and a fresh one of version 1 takes its place.
        EXPECT_TRUE(std::filesystem::exists(c.folder / "world.json.damaged")) << text;
        c.client->poll();
        EXPECT_EQ(c.file()["version"], 1);
    }
}

}  // namespace
