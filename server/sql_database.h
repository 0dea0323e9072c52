// SqlDatabase: what the store needs of a database, the same for SQLite and
// PostgreSQL. Statements are SQL text with ?1, ?2... for their values; each
// is prepared once per connection (the text is a string literal, known by
// its address) and its values are bound, never written into the SQL.
// Results come back whole, every cell as text (or null).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

// The database could not do what it was asked (it is down, the disk is
// full, the statement is wrong): the request may be tried again later.
struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A statement broke a uniqueness rule; nothing else changed.
struct SqlConflict : SqlError {
    using SqlError::SqlError;
};

using SqlValue = std::variant<std::nullptr_t, int64_t, std::string>;

struct SqlResult {
    std::vector<std::vector<std::optional<std::string>>> rows;
    int64_t changed = 0;  // rows an INSERT, UPDATE or DELETE changed

    bool empty() const { return rows.empty(); }
    size_t size() const { return rows.size(); }
    bool isNull(size_t row, size_t column) const { return !rows.at(row).at(column).has_value(); }
    std::string text(size_t row, size_t column) const { return rows.at(row).at(column).value_or(""); }
    int64_t integer(size_t row, size_t column) const;
};

enum class SqlDialect { Sqlite, Postgres };

// One connection, used by one caller at a time.
class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual SqlResult run(const char* sql, const std::vector<SqlValue>& values = {}) = 0;
    // Statements separated by ';', with no values (the schema's steps).
    virtual void script(const char* sql) = 0;
    // A write whose loss at a power cut costs nothing lasting (a signature
    // remembered for a few minutes): it need not wait for the disk.
    virtual SqlResult runUnsynced(const char* sql, const std::vector<SqlValue>& values) { return run(sql, values); }
    virtual void begin() = 0;  // the transaction takes the write lock at once
    virtual void commit() = 0;
    virtual void rollback() = 0;  // never throws
};

class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;
    virtual SqlDialect dialect() const = 0;
    // Runs `work` on a connection of its own.
    virtual void withSession(const std::function<void(SqlSession&)>& work) = 0;
    // Calls `heard(channel, payload)` for every notification on `channels`
    // from any connection to the database, on a thread of its own, from now
    // until the database is closed; `heard("", "")` after a time it may
    // have missed some. A database of one process hears nothing.
    virtual void listen(const std::vector<std::string>& channels,
                        std::function<void(const std::string&, const std::string&)> heard) {
        (void)channels;
        (void)heard;
    }

    // `work` in one transaction: committed when it returns, rolled back when
    // it throws.
    template <typename Work>
    auto transaction(Work work) {
        using Result = decltype(work(std::declval<SqlSession&>()));
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> out;
        withSession([&](SqlSession& s) {
            s.begin();
            try {
                if constexpr (std::is_void_v<Result>) work(s), out = true;
                else out = work(s);
                s.commit();
            } catch (...) {
                s.rollback();
                throw;
            }
        });
        if constexpr (!std::is_void_v<Result>) return std::move(*out);
    }
    // One statement on a connection of its own.
    SqlResult run(const char* sql, const std::vector<SqlValue>& values = {});
};

}  // namespace server
