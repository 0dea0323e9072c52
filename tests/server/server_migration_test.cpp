// A database of the first schema, with rides and feedback in it, taken up
// by today's server: the steps it lacks are applied at start, the boards
// are filled from the rides already kept, and nothing kept is lost.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>

#include <chrono>

#include "server/migrations.h"
#include "server_fixture.h"

namespace servertest {
namespace {

using nlohmann::json;

// Builds an old SQLite file by hand, lets a real server start on it, then checks the result twice:
// over HTTP through the boards, and in the file itself after the server has ended. The test and
// the server take turns with the file, each closing it before the other opens it. This helper runs
// the seeding statements; a failed assertion in it marks the test as failed but returns from the
// helper alone, so the caller carries on.
void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
}

TEST(ServerMigration, AFirstSchemaDatabaseIsTakenUpWithItsRidesOnTheBoards) {
    TempFolder folder;
    const std::string path = folder / "old.db";
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    // 400 days back, outside today's board. The LL matters: the product is 34,560,000,000 ms, too
    // large for a 32-bit int.
    const int64_t lastYear = now - 400LL * 86400 * 1000;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    exec(db, "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1)");
    // The tables come from the first entry of the server's own migration list, and the version row
    // above says that step is done, so the server has to start from the one after it.
    exec(db, server::migrations().at(0).sql);
    exec(db, "INSERT INTO players (key, name, name_folded, created) VALUES ('A', 'Ada', 'ada', 0), ('B', 'Bob', 'bob', 0)");
    // Ada: a best today and a better one last year; Bob: one today, an
    // unranked one better than everything, and feedback.
    const struct {
        const char* id;
        const char* player;
        int score;
        int64_t received;
        int ranked;
    } rides[] = {
        {"a1", "A", 50, now - 1000, 1}, {"a2", "A", 90, lastYear, 1}, {"a3", "A", 40, now - 500, 1},
        {"b1", "B", 60, now - 2000, 1}, {"b2", "B", 999, now - 100, 0},
    };
    for (const auto& r : rides)
        exec(db, "INSERT INTO rides (id, player, score, coins, frames, vehicle, received, ranked, replay) VALUES ('" +
                     std::string(r.id) + "', '" + r.player + "', " + std::to_string(r.score) + ", 0, 600, 0, " +
                     std::to_string(r.received) + ", " + std::to_string(r.ranked) + ", 'replay " + r.id + "')");
    exec(db, "INSERT INTO feedback (player, text, received) VALUES ('B', 'more rain', 0)");
    sqlite3_close(db);

    ServerProcess server(path);
    httplib::Client http = server.client();
    // Gives the rows in the order the server ranks them, each as "name:score " with a trailing
    // space, so one string comparison covers both order and scores.
    auto names = [&](const char* period) {
        auto answer = http.Get((std::string("/api/v1/board?period=") + period).c_str());
        std::string out;
        const json board = json::parse(answer->body);
        for (const json& row : board["rides"])
            out += row["name"].get<std::string>() + ":" + std::to_string(row["score"].get<int>()) + " ";
        return out;
    };
    // Ada's best of 50, 90 and 40 is 90. Bob has 60, since his 999 is unranked.
    EXPECT_EQ(names("all"), "Ada:90 Bob:60 ");
    // Without last year's 90, Ada's best is 50, so the order turns round.
    EXPECT_EQ(names("day"), "Bob:60 Ada:50 ") << "today's best of each, last year's apart";
    // Waits for the server to end, so the file is no longer in use when it is opened below.
    server.stop(SIGTERM);

    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (SELECT MAX(version) FROM schema_version), (SELECT COUNT(*) FROM rides), "
                                     "(SELECT text FROM feedback)", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), server::migrations().back().version);
    // All five inserted rides, the unranked one and last year's included.
    EXPECT_EQ(sqlite3_column_int(s, 1), 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), "more rain");
    // The text column's pointer is valid until here, and sqlite3_close refuses to close a
    // connection that still has an unfinalized statement.
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace
}  // namespace servertest
