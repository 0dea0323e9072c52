// SqlStore: the Store in an SQL database, SQLite's file or a PostgreSQL
// shared by many servers, with the same schema and the same statements
// (but for the row locks only PostgreSQL has). The schema's steps
// (migrations.h) are applied at open.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/sql_database.h"
#include "server/store.h"

namespace server {

class SqlStore : public Store {
public:
    // `db`: a file (SQLite) or postgresql://... Null with a line in `error`
    // when it cannot be opened or its schema is a newer server's.
    static std::unique_ptr<SqlStore> open(const std::string& db, std::string& error, int connections = 8);
    explicit SqlStore(std::unique_ptr<SqlDatabase> db);
    ~SqlStore() override { db_.reset(); }  // its listener ends before what it calls

    std::string secret(const std::string& name, size_t bytes) override;
    bool firstSighting(const std::string& signature, int64_t now, int64_t memoryMs) override;
    NameOutcome setName(const std::string& player, const std::string& name, const std::string& folded,
                        int64_t now) override;
    void touchPlayer(const std::string& player, int64_t now) override;
    std::optional<std::string> nameOf(const std::string& player) override;
    void addToken(const RideToken& token) override;
    std::optional<RideToken> token(const std::string& id) override;
    RideCheck addCheck(const RideCheck& check) override;
    std::optional<RideCheck> check(const std::string& id, int score, int coins, int64_t frames) override;
    std::optional<RideCheck> latestCheck(const std::string& id) override;
    int64_t pendingCount() override;
    std::optional<RideCheck> claimCheck(const std::string& owner, int64_t now, int64_t leaseUntil) override;
    void renewLeases(const std::string& owner, int64_t leaseUntil) override;
    Decided decide(const RideCheck& check, const std::string& owner, bool accept, const std::string& reason,
                   const std::string& error) override;
    void announceDecided(const std::string& id) override;
    void onChange(std::function<void()> pending, std::function<void(const std::string&)> decided) override;
    std::optional<StoredRide> ride(const std::string& id) override;
    std::vector<BoardRow> board(const Period& period, int offset, int limit) override;
    int rankOf(const Period& period, const std::string& player, int score, int64_t received,
               const std::string& id) override;
    std::optional<StoredRide> bestOf(const std::string& player, const Period& period) override;
    void sweep(int64_t now, int64_t keepMs) override;
    void addFeedback(const std::string& player, const std::string& text, int64_t now) override;
    int64_t rideCount() override;

    SqlDatabase& database() { return *db_; }

private:
    bool migrate(std::string& error);
    bool postgres() const { return db_->dialect() == SqlDialect::Postgres; }
    void keepRide(SqlSession& s, const RideCheck& check);

    std::unique_ptr<SqlDatabase> db_;
    std::mutex listenersMutex_;
    std::function<void()> pending_;
    std::function<void(const std::string&)> decided_;
    bool listening_ = false;
    std::atomic<int64_t> lastSweep_{0};
};

}  // namespace server
