// SqliteDatabase: one SQLite file in WAL mode with synchronous commits, so
// a write whose answer has been sent survives a kill or a power cut. One
// connection, one caller at a time (the file has one server).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/sql_database.h"

struct sqlite3;

namespace server {

class SqliteDatabase : public SqlDatabase {
public:
    // Opens (or makes) the file; null with a line in `error` when it cannot.
    static std::unique_ptr<SqliteDatabase> open(const std::string& path, std::string& error);
    ~SqliteDatabase() override;

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }
    void withSession(const std::function<void(SqlSession&)>& work) override;

private:
    class Session;
    explicit SqliteDatabase(sqlite3* db);

    std::mutex mutex_;
    std::unique_ptr<Session> session_;
};

}  // namespace server
