// PostgresDatabase: a PostgreSQL database (libpq) shared by any number of
// servers. A pool of connections, each with its statements prepared once;
// a connection that breaks (the database restarted) is dropped and a new
// one made at the next call, so the server goes on once the database is
// back. One more connection listens for the other servers' notifications.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/sql_database.h"

namespace server {

class PostgresDatabase : public SqlDatabase {
public:
    // `url`: postgresql://... as libpq reads it. Null with a line in
    // `error` when no connection can be made.
    static std::unique_ptr<PostgresDatabase> open(const std::string& url, int connections, std::string& error);
    ~PostgresDatabase() override;

    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    void withSession(const std::function<void(SqlSession&)>& work) override;
    void listen(const std::vector<std::string>& channels,
                std::function<void(const std::string&, const std::string&)> heard) override;

private:
    class Session;
    PostgresDatabase(std::string url, int connections);
    void listenLoop(std::vector<std::string> channels, std::function<void(const std::string&, const std::string&)> heard);

    std::string url_;
    int most_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Session>> idle_;
    int open_ = 0;
    std::atomic<bool> closing_{false};
    std::thread listener_;
};

// Whether `db` names a PostgreSQL database rather than a file.
bool isPostgresUrl(const std::string& db);

}  // namespace server
