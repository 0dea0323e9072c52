// SqliteDatabase: statements prepared once and kept for the connection's
// life, bound, stepped to their end and reset.
#include "server/sqlite_database.h"

#include <sqlite3.h>

namespace server {
namespace {

// Runs SQL text over one SQLite connection for callers that know only SqlSession. withSession
// locks the mutex and lends out the single Session, whose run looks up or prepares a statement,
// binds the values, gathers the rows as text and resets it for the next call. Failures come out as
// exceptions, with a broken constraint told apart as SqlConflict so that a caller can answer it.
[[noreturn]] void fail(sqlite3* db, int rc) {
    const std::string why = std::string("database: ") + sqlite3_errmsg(db);
    // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, gives 19, which is
    // SQLITE_CONSTRAINT.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) throw SqlConflict(why);
    throw SqlError(why);
}

}  // namespace

class SqliteDatabase::Session : public SqlSession {
public:
    explicit Session(sqlite3* db) : db_(db) {}
    ~Session() override {
        // Statements go first, since sqlite3_close refuses a connection that still has some.
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    SqlResult run(const char* sql, const std::vector<SqlValue>& values) override {
        sqlite3_stmt* stmt = prepared(sql);
        for (size_t i = 0; i < values.size(); ++i) {
            // SQLite counts parameters from 1, so values[0] fills ?1.
            const int at = int(i) + 1;
            if (const auto* text = std::get_if<std::string>(&values[i]))
                sqlite3_bind_text(stmt, at, text->data(), int(text->size()), SQLITE_TRANSIENT);
            else if (const auto* number = std::get_if<int64_t>(&values[i]))
                sqlite3_bind_int64(stmt, at, *number);
            else
                sqlite3_bind_null(stmt, at);
        }
        SqlResult result;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            auto& row = result.rows.emplace_back();
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    // The text is asked for before its length, because the call may convert the
                    // value: an integer 42 arrives as "42", 2 bytes.
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.emplace_back(std::string(p, size_t(sqlite3_column_bytes(stmt, c))));
                }
            }
        }
        // Reset comes before the check, so a failed statement is also ready for its next run; the
        // connection still holds the error's message.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) fail(db_, rc);
        // Counts the rows of the last INSERT, UPDATE or DELETE, so it says nothing about a SELECT.
        result.changed = sqlite3_changes64(db_);
        return result;
    }

    // Call it outside begin() and commit(): SQLite refuses to change synchronous within a
    // transaction.
    SqlResult runUnsynced(const char* sql, const std::vector<SqlValue>& values) override {
        // In WAL mode a commit without the sync is still on the disk after a
        // crash of the process, only not after a power cut.
        script("PRAGMA synchronous = NORMAL");
        try {
            SqlResult result = run(sql, values);
            script("PRAGMA synchronous = FULL");
            return result;
        } catch (...) {
            // A failed statement must not leave later commits unsynced.
            script("PRAGMA synchronous = FULL");
            throw;
        }
    }

    void script(const char* sql) override {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            const std::string why = std::string("database: ") + (message ? message : "unknown error");
            sqlite3_free(message);
            if ((rc & 0xFF) == SQLITE_CONSTRAINT) throw SqlConflict(why);
            throw SqlError(why);
        }
    }
    // Takes the write lock at once, so a transaction that reads first cannot fail later when it
    // turns to writing.
    void begin() override { script("BEGIN IMMEDIATE"); }
    void commit() override { script("COMMIT"); }
    // The result is ignored, as SQLite may already have rolled back by itself after an error.
    void rollback() override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3_stmt* prepared(const char* sql) {
        // The key is the pointer, not the text, so pass string literals: a reused buffer would
        // find its old statement.
        sqlite3_stmt*& slot = statements_[sql];
        if (!slot && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK) {
            statements_.erase(sql);
            fail(db_, SQLITE_ERROR);
        }
        return slot;
    }

    sqlite3* db_;
    std::map<const char*, sqlite3_stmt*> statements_;
};

SqliteDatabase::SqliteDatabase(sqlite3* db) : session_(std::make_unique<Session>(db)) {}
SqliteDatabase::~SqliteDatabase() = default;

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "lanehop-server: cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : "no memory");
        // A failed open can still leave a handle to close; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    // Owns the handle from here, so the early return below closes it.
    std::unique_ptr<SqliteDatabase> opened(new SqliteDatabase(db));
    try {
        opened->session_->script("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
    } catch (const SqlError& e) {
        error = "lanehop-server: the database " + path + ": " + e.what();
        return nullptr;
    }
    return opened;
}

void SqliteDatabase::withSession(const std::function<void(SqlSession&)>& work) {
    // Held until `work` returns, so `work` must not call withSession again: the mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(mutex_);
    work(*session_);
}

}  // namespace server
