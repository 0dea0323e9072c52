// The API's edges: signatures, names, the boards' order and periods, sizes,
// a full verify queue. Slow clients: server_connections_test.cpp.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "server_fixture.h"

namespace servertest {
namespace {

using nlohmann::json;

// Unix time in whole seconds, for signing requests as if they were made earlier or later than now.
int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A key in a path: its '+', '/' and '=' escaped.
std::string inPath(const std::string& key) {
    std::string out;
    // An unescaped '/' would split the key into two path segments. "a+b/c=" becomes
    // "a%2Bb%2Fc%3D"; other characters pass as they are.
    for (char c : key) out += c == '+' ? "%2B" : c == '/' ? "%2F" : c == '=' ? "%3D" : std::string(1, c);
    return out;
}

// The members depend on their order: the database is made in the folder, the server is started on
// the database, and the client is made from the server. They are destroyed in reverse, so the
// server goes before what it runs on. Each test gets a fresh set, so names and counters do not
// carry over from one test to the next.
class ServerApi : public ::testing::TestWithParam<std::string> {
protected:
    TempFolder folder;
    TestDatabase database{GetParam(), folder};
    ServerProcess server{database.db};
    httplib::Client http = server.client();
    Player player;
};
LANEHOP_ON_BOTH_DATABASES(ServerApi);

// The HTTP layer's own bounds: the same whatever the database.
class ServerHttp : public ::testing::Test {
protected:
    TempFolder folder;
    // This fixture takes no parameter: its tests run once, on a database file in the folder.
    ServerProcess server{folder / "http.db"};
    httplib::Client http = server.client();
    Player player;
};

// The request sent is the same in all the refused cases; just the headers differ, each spoiling
// one thing the signature has to agree with: key, path, body or time.
TEST_P(ServerApi, AWriteWithABadSignatureOrTimeIsRefused) {
    const std::string path = "/api/v1/players/me", body = R"({"name":"Ada"})";
    Player other;
    struct Case {
        const char* what;
        httplib::Headers headers;
    };
    httplib::Headers otherKey = player.sign("PUT", path, body);
    // Headers is a multimap, so emplace alone would add a second key beside the first. The old one
    // has to be erased for this to be a replacement.
    otherKey.erase("Lanehop-Key");
    otherKey.emplace("Lanehop-Key", other.key());
    httplib::Headers otherPath = player.sign("PUT", "/api/v1/feedback", body);
    httplib::Headers noSignature = player.sign("PUT", path, body);
    noSignature.erase("Lanehop-Signature");
    httplib::Headers notBase64 = player.sign("PUT", path, body);
    notBase64.erase("Lanehop-Key");
    notBase64.emplace("Lanehop-Key", "not a key");
    // The two time cases are 360 seconds off, one each way. Together with the 240 seconds accepted
    // further down they place the margin between four and six minutes.
    const Case cases[] = {
        {"another player's key", otherKey},
        {"signed for another path", otherPath},
        {"signed for another body", player.sign("PUT", path, R"({"name":"Bob"})")},
        {"six minutes old", player.sign("PUT", path, body, nowSeconds() - 360)},
        {"six minutes ahead", player.sign("PUT", path, body, nowSeconds() + 360)},
        {"no signature", noSignature},
        {"a key that is no key", notBase64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = http.Put(path.c_str(), c.headers, body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401);
        EXPECT_FALSE(json::parse(answer->body)["error"].get<std::string>().empty());
    }
    // Four minutes off is within the clock's margin; the very same request
    // again is not a new one.
    const httplib::Headers good = player.sign("PUT", path, body, nowSeconds() - 240);
    auto first = http.Put(path.c_str(), good, body, "application/json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200) << first->body;
    auto copy = http.Put(path.c_str(), good, body, "application/json");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->status, 401);
}

TEST_P(ServerApi, NamesFollowTheRuleAndAreUniqueAfterCaseFolding) {
    struct Case {
        std::string name;
        int status;
    };
    const Case cases[] = {
        {"Ada", 200},
        {"Zoë-99_x", 200},
        {"Ελένη", 200},
        {"李小龍", 200},
        {"Rider 1234", 200},
        {"", 422},
        {"ABCDEFGHIJKLMNOPQ", 422},  // 17
        {"a\tb", 422},
        {"a\u200bb", 422},  // a zero-width space
        {" Ada", 422},
        {"Ada!", 422},
        {"\xff\xfe", 422},
    };
    // A new player sends each name, so no case is a renaming. The server stays the same, however,
    // and the accepted names remain taken after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player someone;
        // The default handler throws on invalid UTF-8, while ignore leaves such bytes out. The
        // name "\xff\xfe" therefore reaches the server as an empty string. Valid non-ASCII names
        // are sent as raw UTF-8, not as escapes.
        auto answer = someone.put(http, "/api/v1/players/me", json{{"name", c.name}}.dump(-1, ' ', false,
                                                                                     json::error_handler_t::ignore));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body;
        // A name against the rule is answered with a "rule" field, which a client can tell apart
        // from the 409 for a name already taken.
        if (c.status == 422) {
            EXPECT_TRUE(json::parse(answer->body).contains("rule"));
        }
    }
    auto body = [](const char* name) { return json{{"name", name}}.dump(); };
    // "Ada" was taken by the first case's player, and "ADA" folds to the same name, so this player
    // gets 409. "Adb" next differs by a letter and is free.
    auto taken = player.put(http, "/api/v1/players/me", body("ADA"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 409);
    auto mine = player.put(http, "/api/v1/players/me", body("Adb"));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->status, 200);
    // "Ada" is taken as well, yet the answer is 400 and not 409: the unknown field decides before
    // the name does.
    auto bad = player.put(http, "/api/v1/players/me", R"({"name":"Ada","extra":1})");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400) << "strict JSON: no field the API does not know";
}

TEST_P(ServerApi, TheBoardRanksEachPlayersBestOnceTiesToTheEarlierRide) {
    const RecordedRide high = recordRide({0, 0, 0}, {"260 began 1 160 568", "261 ended 1 160 568"});
    Player a, b, c;
    // The names are set first because the board's rows are later matched to the players by name.
    for (auto [who, name] : {std::pair{&a, "A"}, {&b, "B"}, {&c, "C"}})
        ASSERT_EQ(who->put(http, "/api/v1/players/me", json{{"name", name}}.dump())->status, 200);
    // Unranked rides (no token) are kept but listed apart: not on the board.
    auto unranked = a.post(http, "/api/v1/rides", rideBody(high));
    // The ride is accepted with 201 all the same; it is the empty board over all time that shows
    // it does not rank.
    ASSERT_EQ(unranked->status, 201) << unranked->body;
    auto board = http.Get("/api/v1/board?period=all");
    ASSERT_TRUE(board);
    EXPECT_TRUE(json::parse(board->body)["rides"].empty());

    // Ranked ones: each on a token of its own dealt with the ride's dice.
    // The board is checked on a ride made from each token's state.
    struct Sent {
        Player* who;
        json answer;
        int score;
    };
    // The lists run in parallel, one entry per token in the order dealt: 0 is A, 1 is B, 2 is C
    // and 3 is A again.
    std::vector<Sent> sent;
    std::vector<std::pair<Player*, std::string>> tokens;
    std::vector<RecordedRide> rides;
    // A appears twice so that the board has something to leave out: four rides are accepted but
    // three rows are expected.
    for (Player* who : {&a, &b, &c, &a}) {
        auto dealt = who->post(http, "/api/v1/rides/start", "");
        ASSERT_EQ(dealt->status, 201);
        const json t = json::parse(dealt->body);
        // The ride is recorded on the three random numbers dealt with its token, so this can't be
        // done before the token is there. C's ride also gets two event lines; the others get none.
        RecordedRide r = recordRide({t["random"][0], t["random"][1], t["random"][2]},
                                    who == &c ? std::vector<std::string>{"260 began 1 160 568", "261 ended 1 160 568"}
                                              : std::vector<std::string>{});
        r.replay = withToken(r.replay, t["token"]);
        rides.push_back(r);
        tokens.emplace_back(who, t["token"]);
    }
    uint64_t longest = 0;
    for (const RecordedRide& r : rides) longest = std::max(longest, r.frames);
    // Frames are counted at 60 a second, so 600 frames would wait 10000 + 1100 ms. All tokens were
    // dealt before this one sleep, so at sending each is older than its ride is long, by at least
    // a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(longest * 1000 / 60 + 1100));
    // Sending in the order dealt puts A's first ride in before its second, which the check on ties
    // below relies on.
    for (size_t i = 0; i < rides.size(); ++i) {
        auto answer = tokens[i].first->post(http, "/api/v1/rides", rideBody(rides[i]));
        ASSERT_EQ(answer->status, 201) << answer->body;
        sent.push_back({tokens[i].first, json::parse(answer->body), rides[i].score});
    }
    board = http.Get("/api/v1/board?period=week&limit=100");
    ASSERT_TRUE(board);
    const json rows = json::parse(board->body)["rides"];
    ASSERT_EQ(rows.size(), 3u) << "each player once: " << rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["rank"], int(i) + 1);
        if (i > 0) {
            EXPECT_GE(rows[i - 1]["score"], rows[i]["score"]);
            // Equal scores must be in order of date. Equal dates are allowed too, as two rides may
            // be stored with the same one.
            if (rows[i - 1]["score"] == rows[i]["score"]) {
                EXPECT_LE(rows[i - 1]["date"], rows[i]["date"]);
            }
        }
    }
    // A's best is its better ride; ties to the earlier ride: of A's two
    // rides, the first listed.
    int bestOfA = std::max(sent[0].score, sent[3].score);
    bool foundA = false;
    for (const json& row : rows)
        if (row["name"] == "A") {
            foundA = true;
            EXPECT_EQ(row["score"], bestOfA);
            // With the first ride at least as good, a tie included, its id must be the one listed.
            // If the second is better, the score check above is the whole test.
            if (sent[0].score >= sent[3].score) {
                EXPECT_EQ(row["id"], sent[0].answer["id"]);
            }
        }
    // Without this the loop would pass on a board that does not list A at all.
    EXPECT_TRUE(foundA);
    auto limited = http.Get("/api/v1/board?period=day&limit=1");
    ASSERT_EQ(json::parse(limited->body)["rides"].size(), 1u);
    // The key goes into the path itself, hence the escaping. The board holds just three players,
    // so the rows around B are the whole board.
    auto around = http.Get(("/api/v1/board/player/" + inPath(b.key()) + "?period=all").c_str());
    ASSERT_TRUE(around);
    ASSERT_EQ(around->status, 200) << around->body;
    const json mine = json::parse(around->body);
    EXPECT_EQ(mine["player"]["name"], "B");
    EXPECT_EQ(mine["rides"].size(), 3u);
    // Limits of 0 and 101 fall just outside the accepted range; 1 and 100 were both used above.
    for (const char* bad : {"/api/v1/board?period=month", "/api/v1/board?limit=101", "/api/v1/board?limit=0"}) {
        auto answer = http.Get(bad);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << bad;
    }
}

TEST_F(ServerHttp, OversizedBodiesAndHeadersAreTurnedAway) {
    // 409600 bytes are refused as too large with 413. The body below, a little over 262144 bytes,
    // gets past that bound and is refused with 400 instead, so the two statuses tell two different
    // checks apart.
    const std::string huge(400 * 1024, 'x');
    auto big = player.post(http, "/api/v1/rides", huge);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    const std::string justOver = rideBody(std::string(256 * 1024, 'a'), 1, 0, 10);
    auto over = player.post(http, "/api/v1/rides", justOver);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 400) << over->body;
    httplib::Headers longHeader = {{"X-Long", std::string(20000, 'h')}};
    auto headers = http.Get("/healthz", longHeader);
    // No answer counts as a refusal too, since the connection may be closed before the client has
    // read one.
    EXPECT_TRUE(!headers || headers->status >= 400) << "a header past the bound is refused";
}

// The fixture is empty because its test starts the server itself, with a worker count of its own.
class ServerQueue : public ::testing::TestWithParam<std::string> {};
LANEHOP_ON_BOTH_DATABASES(ServerQueue);

TEST_P(ServerQueue, AFullVerifyQueueAnswers503WithRetryAfter) {
    TempFolder folder;
    TestDatabase database(GetParam(), folder);
    ServerProcess server(database.db, {"--workers", "1"});
    const RecordedRide ride = recordRide({0, 0, 0});
    // The threads below share these four, ten requests to each, and use them through const methods
    // alone.
    const Player players[4];
    // Forty different rides at once (a comment makes each replay new), from
    // four players, on one verifier with room for eight in its queue.
    std::vector<std::future<int>> answers;
    for (int i = 0; i < 40; ++i) {
        // The async policy matters: the default one may put a call off until its get(), which
        // would send the requests one after another and never fill the queue.
        answers.push_back(std::async(std::launch::async, [&, i] {
            httplib::Client http = server.client();
            std::string replay = ride.replay + "# copy " + std::to_string(i) + "\n";
            auto answer =
                players[i % 4].post(http, "/api/v1/rides", rideBody(replay, ride.score, ride.coins, ride.frames));
            // A failure of the connection becomes a number below any HTTP status, so it is counted
            // like the rest and shows up in the message of a failed check.
            if (!answer) return -100 - int(answer.error());  // -100 less the client's error
            if (answer->status == 503) {
                EXPECT_FALSE(answer->get_header_value("Retry-After").empty());
            }
            return answer->status;
        }));
    }
    std::map<int, int> statuses;
    for (auto& a : answers) ++statuses[a.get()];
    std::string seen;
    // This text is made before the checks because looking up a status in the map adds it with a
    // count of 0, and the message should list just what was seen.
    for (auto [status, count] : statuses) seen += std::to_string(status) + ": " + std::to_string(count) + " ";
    EXPECT_GT(statuses[503], 0) << seen;
    EXPECT_GT(statuses[201] + statuses[202], 0) << seen;
    // The sum leaves no room for anything else: one lost connection or one other status among the
    // forty makes it fall short.
    EXPECT_EQ(statuses[201] + statuses[202] + statuses[503], 40) << seen;
}

TEST_P(ServerApi, FeedbackHealthMetricsAndUnknownRoutes) {
    auto feedback = player.post(http, "/api/v1/feedback", R"({"text":"the rain looks great"})");
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->status, 201);
    // One character past what is accepted; the text is well-formed JSON, so the answer is 422 and
    // not 400.
    auto tooLong = player.post(http, "/api/v1/feedback", json{{"text", std::string(2001, 'a')}}.dump());
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 422);
    EXPECT_EQ(http.Get("/healthz")->status, 200);
    EXPECT_EQ(http.Get("/api/v1/rides/0000000000000000000000000000000000000000000000000000000000000000")->status, 404);
    EXPECT_EQ(http.Get("/api/v1/nothing")->status, 404);
    EXPECT_EQ(http.Get("/../../etc/passwd")->status, 404);
    auto metrics = http.Get("/metrics");
    ASSERT_TRUE(metrics);
    // Two feedback requests were sent, but the counter is split by status, so the 422 is not in
    // this line and the count is 1. It also needs a server that has served no other test.
    EXPECT_NE(metrics->body.find("lanehop_requests_total{route=\"feedback\",status=\"201\"} 1"), std::string::npos)
        << metrics->body;
    EXPECT_NE(metrics->body.find("lanehop_verify_queue_length 0"), std::string::npos);
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST(ServerSite, TheBrowserBuildIsServedWithItsTypesCompressionAndCaching) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "site");
    // The spaces make the page long and easy to compress, for the gzip check on "/" near the end.
    std::ofstream(folder / "site/index.html") << "<!doctype html><title>Lanehop</title>" << std::string(4000, ' ');
    std::ofstream(folder / "site/lanehop.js") << "var lanehop = 1;\n";
    // The length 4 is needed because the text starts with a zero byte, which would otherwise end
    // it at once. The 8000 equal bytes after it shrink to almost nothing under gzip.
    std::ofstream(folder / "site/lanehop.wasm") << std::string("\0asm", 4) << std::string(8000, '\1');
    std::ofstream(folder / "site/.hidden") << "secret";
    // This file lies beside the site's folder, so a path that climbs one level would find it. The
    // cases try that both plainly and with the dots escaped.
    std::ofstream(folder / "outside.txt") << "not the site's";
    ServerProcess server(folder / "site.db", {"--site", folder / "site"});
    httplib::Client http = server.client();
    struct Case {
        const char* path;
        int status;
        const char* type;
    };
    const Case cases[] = {
        {"/", 200, "text/html; charset=utf-8"},
        {"/lanehop.js", 200, "text/javascript; charset=utf-8"},
        {"/lanehop.wasm", 200, "application/wasm"},
        {"/.hidden", 404, nullptr},
        {"/../outside.txt", 404, nullptr},
        {"/%2e%2e/outside.txt", 404, nullptr},
        {"/lanehop.wasm/", 404, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto answer = http.Get(c.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        // A case without a type is a 404, and its headers are not compared.
        if (c.type) {
            EXPECT_EQ(answer->get_header_value("Content-Type"), c.type);
            EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-cache") << "the page is revalidated";
        }
    }
    // The WebAssembly compressed, once, for a browser that takes gzip; the
    // library's own decompression gives the bytes back.
    httplib::Client gzipped = server.client();
    // With decompression off, the body stays as it was sent, so its size can be measured.
    gzipped.set_decompress(false);
    auto wasm = gzipped.Get("/lanehop.wasm", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(wasm->get_header_value_count("Content-Encoding"), 1u);
    // The file is 8004 bytes, so a body under 1000 can't be the plain one.
    EXPECT_LT(wasm->body.size(), 1000u);
    // Sending back the ETag asks whether the copy is still current; 304 says it is, without
    // sending the file again. This is what makes "no-cache" cheap for the page.
    auto again = gzipped.Get("/lanehop.wasm", {{"Accept-Encoding", "gzip"}, {"If-None-Match", wasm->get_header_value("ETag")}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    auto page = gzipped.Get("/", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get_header_value_count("Content-Encoding"), 1u) << "compressed once, not twice";

    // CORS for the site's own origin only.
    const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
    auto mine = http.Get("/api/v1/board", {{"Origin", own}});
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->get_header_value("Access-Control-Allow-Origin"), own);
    auto foreign = http.Get("/api/v1/board", {{"Origin", "http://elsewhere.example"}});
    ASSERT_TRUE(foreign);
    // A foreign origin still gets an answer; it is the absent header that makes a browser keep the
    // answer from the foreign page. The preflight below is refused outright.
    EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));
    auto preflight = http.Options("/api/v1/rides", {{"Origin", "http://elsewhere.example"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 403);
}

}  // namespace
}  // namespace servertest
