// SqliteStore: the Store in one SQLite file, in WAL mode with synchronous
// commits, so a ride whose acceptance has been answered survives a kill or
// a power cut. One connection, one caller at a time; statements prepared
// once and bound, never built from what a request says.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStore : public Store {
public:
    // Opens (or makes) the file and applies the migrations it lacks. False
    // with a line in error when it cannot.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error);
    ~SqliteStore() override;

    std::string secret(const std::string& name, size_t bytes) override;
    NameOutcome setName(const std::string& player, const std::string& name, const std::string& folded,
                        int64_t now) override;
    void touchPlayer(const std::string& player, int64_t now) override;
    std::optional<std::string> nameOf(const std::string& player) override;
    void addToken(const RideToken& token) override;
    std::optional<RideToken> token(const std::string& id) override;
    Added addRide(const StoredRide& ride, const std::string& tokenId) override;
    std::optional<StoredRide> ride(const std::string& id) override;
    std::vector<BoardRow> board(int64_t since, int offset, int limit) override;
    int rankOf(int64_t since, const std::string& player, int score, int64_t received, const std::string& id) override;
    std::optional<StoredRide> bestOf(const std::string& player, int64_t since) override;
    void addFeedback(const std::string& player, const std::string& text, int64_t now) override;
    int64_t rideCount() override;

private:
    class Statement;
    explicit SqliteStore(sqlite3* db);
    bool migrate(std::string& error);
    Statement& prepared(const char* sql);
    void exec(const char* sql);
    void touchPlayerLocked(const std::string& player, int64_t now);

    std::mutex mutex_;
    sqlite3* db_;
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

}  // namespace server
