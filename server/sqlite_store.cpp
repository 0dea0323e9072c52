// SqliteStore: prepared statements over one connection.
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <map>
#include <stdexcept>

#include "server/crypto.h"
#include "server/migrations.h"

namespace server {

// One prepared statement, kept for the connection's life: bound, stepped,
// reset for the next call.
class SqliteStore::Statement {
public:
    // Throws when the SQL does not compile, so a Statement that exists can be stepped.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Positions count from 1, matching ?1 in the SQL. SQLite copies the text, so the caller's
    // string may end before the step. Returning the statement lets binds be chained.
    Statement& bind(int at, const std::string& text) {
        sqlite3_bind_text(stmt_, at, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int at, int64_t value) {
        sqlite3_bind_int64(stmt_, at, value);
        return *this;
    }
    Statement& bindNull(int at) {
        sqlite3_bind_null(stmt_, at);
        return *this;
    }
    // True while there is a row.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // The message is copied before the reset, while it still belongs to this failure.
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(stmt_);
        throw std::runtime_error("database: " + why);
    }
    // For a statement that may break a constraint: false when it did.
    bool run() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        // The low byte covers the extended constraint codes too. The statement is left for the
        // caller to reset, which LANEHOP_STATEMENT does at the end of the scope.
        if ((rc & 0xFF) == SQLITE_CONSTRAINT) return false;
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(stmt_);
        throw std::runtime_error("database: " + why);
    }
    std::string text(int column) {
        // NULL reads as an empty string here; ask isNull first where the two differ. The text is
        // fetched before its byte count, since fetching may convert the value.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    bool isNull(int column) { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    // Ends a read that still has rows and sets the parameters back to NULL, so no value leaks into
    // the next call.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Keyed by the address of the SQL literal, not by its text.
struct SqliteStore::Cache {
    std::map<const char*, std::unique_ptr<Statement>> statements;
};

SqliteStore::SqliteStore(sqlite3* db) : db_(db), cache_(std::make_unique<Cache>()) {}

SqliteStore::~SqliteStore() {
    // Finalizes the statements while the connection is still open; sqlite3_close would refuse it
    // otherwise.
    cache_.reset();
    sqlite3_close(db_);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "lanehop-server: cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return nullptr;
    }
    // The store owns the handle from here, so each failed return below closes it.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    try {
        // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(db, 5000);
        store->exec("PRAGMA journal_mode = WAL");
        store->exec("PRAGMA synchronous = FULL");
        store->exec("PRAGMA foreign_keys = ON");
        if (!store->migrate(error)) return nullptr;
    } catch (const std::exception& e) {
        error = "lanehop-server: the database " + path + ": " + e.what();
        return nullptr;
    }
    return store;
}

void SqliteStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(why);
    }
}

// Brings the schema up to the last entry of migrations(), which must be in ascending order. With
// version 3 kept and 5 the newest, steps 4 and 5 run; with 6 kept it refuses and changes no step.
// Returns false only for a newer schema; a failed statement throws.
bool SqliteStore::migrate(std::string& error) {
    exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int64_t version = 0;
    {
        // An empty table gives MAX as NULL, which COALESCE turns into 0, so a new file runs each
        // step above 0.
        Statement& s = prepared("SELECT COALESCE(MAX(version), 0) FROM schema_version");
        if (s.step()) version = s.integer(0);
        // Ends the read before the transactions below begin.
        s.reset();
    }
    const int newest = migrations().empty() ? 0 : migrations().back().version;
    if (version > newest) {
        error = "lanehop-server: the database is of a newer server (schema " + std::to_string(version) + ")";
        return false;
    }
    for (const Migration& step : migrations()) {
        if (step.version <= version) continue;
        // The step and its version row commit together, so a crash midway leaves the old version
        // and the step runs again at the next open.
        exec("BEGIN IMMEDIATE");
        try {
            exec(step.sql);
            Statement& s = prepared("INSERT INTO schema_version (version) VALUES (?1)");
            s.bind(1, int64_t(step.version)).step();
            s.reset();
            exec("COMMIT");
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }
    return true;
}

// Pass only string literals, since the cache looks up the pointer. The reference stays good until
// the cache goes, but a statement has one set of bindings and one cursor, so it must not be used
// again while a caller is still reading from it.
SqliteStore::Statement& SqliteStore::prepared(const char* sql) {
    auto& slot = cache_->statements[sql];
    if (!slot) slot = std::make_unique<Statement>(db_, sql);
    return *slot;
}

// Fetches a cached statement and adds a guard whose destructor resets it on each way out of the
// scope, a throw or an early return included. Declared after the lock, the guard runs while the
// mutex is still held. It expands to several declarations, so it needs a braced scope of its own.
#define LANEHOP_STATEMENT(name, sql)        \
    Statement& name = prepared(sql);        \
    struct name##Reset {                    \
        Statement& s;                       \
        ~name##Reset() { s.reset(); }       \
    } name##AtEnd{name}

// Gives back the kept secret when it has the wanted length; otherwise it makes a new one and
// replaces the row. Asking for another length under the same name therefore discards the old
// value.
std::string SqliteStore::secret(const std::string& name, size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    {
        LANEHOP_STATEMENT(s, "SELECT value FROM secrets WHERE name = ?1");
        s.bind(1, name);
        if (s.step()) {
            std::string raw;
            const std::string hex = s.text(0);
            // Two hex digits make one byte: "0aff" gives 0x0a and 0xff.
            for (size_t i = 0; i + 1 < hex.size(); i += 2) raw += char(std::stoi(hex.substr(i, 2), nullptr, 16));
            if (raw.size() == bytes) return raw;
        }
    }
    const std::string fresh = randomBytes(bytes);
    LANEHOP_STATEMENT(s, "INSERT OR REPLACE INTO secrets (name, value) VALUES (?1, ?2)");
    s.bind(1, name).bind(2, toHex(fresh)).step();
    return fresh;
}

// The caller must already hold mutex_, which cannot be locked twice by one thread. A player who is
// already there keeps the first created time, because the insert is ignored.
void SqliteStore::touchPlayerLocked(const std::string& player, int64_t now) {
    LANEHOP_STATEMENT(s, "INSERT OR IGNORE INTO players (key, created) VALUES (?1, ?2)");
    s.bind(1, player).bind(2, now).step();
}

void SqliteStore::touchPlayer(const std::string& player, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    touchPlayerLocked(player, now);
}

NameOutcome SqliteStore::setName(const std::string& player, const std::string& name, const std::string& folded,
                                 int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Makes sure there is a row, as the UPDATE would otherwise change nothing and still report
    // Set.
    touchPlayerLocked(player, now);
    LANEHOP_STATEMENT(s, "UPDATE players SET name = ?2, name_folded = ?3 WHERE key = ?1");
    // A constraint that refuses the new name comes back as Taken; other failures throw.
    return s.bind(1, player).bind(2, name).bind(3, folded).run() ? NameOutcome::Set : NameOutcome::Taken;
}

std::optional<std::string> SqliteStore::nameOf(const std::string& player) {
    std::lock_guard<std::mutex> lock(mutex_);
    LANEHOP_STATEMENT(s, "SELECT name FROM players WHERE key = ?1");
    s.bind(1, player);
    // An unknown player and a player without a name give the same empty answer.
    if (!s.step() || s.isNull(0)) return std::nullopt;
    return s.text(0);
}

void SqliteStore::addToken(const RideToken& t) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The player's row goes in first; if it is new, the token's issue time becomes its created
    // time.
    touchPlayerLocked(t.player, t.issued);
    LANEHOP_STATEMENT(s, "INSERT INTO tokens (id, player, a, b, c, issued, expires) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.bind(1, t.id).bind(2, t.player).bind(3, int64_t(t.random[0])).bind(4, int64_t(t.random[1]));
    s.bind(5, int64_t(t.random[2])).bind(6, t.issued).bind(7, t.expires).step();
}

std::optional<RideToken> SqliteStore::token(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    LANEHOP_STATEMENT(s, "SELECT player, a, b, c, issued, expires, used_by FROM tokens WHERE id = ?1");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    RideToken t;
    t.id = id;
    t.player = s.text(0);
    // The three numbers sit in columns 1 to 3, as addToken wrote them from random[0] to random[2].
    for (int i = 0; i < 3; ++i) t.random[size_t(i)] = uint16_t(s.integer(1 + i));
    t.issued = s.integer(4);
    t.expires = s.integer(5);
    t.usedBy = s.isNull(6) ? "" : s.text(6);
    return t;
}

// Spends the token and keeps the ride in one transaction, so neither happens without the other.
// The ride's id is checked first: sending a kept ride again answers AlreadyKept, not TokenUsed,
// and leaves the token alone. Both early answers roll back, which also undoes a player row just
// made.
Store::Added SqliteStore::addRide(const StoredRide& r, const std::string& tokenId) {
    std::lock_guard<std::mutex> lock(mutex_);
    exec("BEGIN IMMEDIATE");
    try {
        touchPlayerLocked(r.player, r.received);
        {
            LANEHOP_STATEMENT(s, "SELECT 1 FROM rides WHERE id = ?1");
            s.bind(1, r.id);
            if (s.step()) {
                exec("ROLLBACK");
                return Added::AlreadyKept;
            }
        }
        // An empty tokenId keeps the ride without spending a token.
        if (!tokenId.empty()) {
            LANEHOP_STATEMENT(s, "UPDATE tokens SET used_by = ?2 WHERE id = ?1 AND used_by IS NULL");
            s.bind(1, tokenId).bind(2, r.id).step();
            // The UPDATE matches only an unspent token, so 0 changes means it was spent before or
            // does not exist; both answer TokenUsed.
            if (sqlite3_changes(db_) != 1) {
                exec("ROLLBACK");
                return Added::TokenUsed;
            }
        }
        {
            LANEHOP_STATEMENT(s, "INSERT INTO rides (id, player, score, coins, frames, vehicle, received, ranked, replay) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
            s.bind(1, r.id).bind(2, r.player).bind(3, int64_t(r.score)).bind(4, int64_t(r.coins)).bind(5, r.frames);
            s.bind(6, int64_t(r.vehicle)).bind(7, r.received).bind(8, int64_t(r.ranked ? 1 : 0)).bind(9, r.replay);
            s.step();
        }
        exec("COMMIT");
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
    return Added::Added;
}

std::optional<StoredRide> SqliteStore::ride(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    LANEHOP_STATEMENT(s, "SELECT id, player, score, coins, frames, vehicle, received, ranked, replay FROM rides WHERE id = ?1");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    StoredRide r;
    r.id = s.text(0);
    r.player = s.text(1);
    r.score = int(s.integer(2));
    r.coins = int(s.integer(3));
    r.frames = s.integer(4);
    r.vehicle = int(s.integer(5));
    r.received = s.integer(6);
    r.ranked = s.integer(7) != 0;
    r.replay = s.text(8);
    return r;
}

// Each player appears once, with the best ranked ride received at `since` or later. ROW_NUMBER
// orders a player's rides by score, then earlier arrival, then smaller id, and only number 1
// stays. With rides A 90, A 70 and B 80, the board is A, B. The outer ORDER BY uses the same rule,
// and rankOf and bestOf must keep to it as well.
std::vector<BoardRow> SqliteStore::board(int64_t since, int offset, int limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    LANEHOP_STATEMENT(s,
        "WITH best AS (SELECT id, player, score, vehicle, received, ROW_NUMBER() OVER "
        "(PARTITION BY player ORDER BY score DESC, received ASC, id ASC) AS n FROM rides "
        "WHERE ranked = 1 AND received >= ?1) "
        "SELECT b.id, b.player, COALESCE(p.name, ''), b.score, b.vehicle, b.received FROM best b "
        "JOIN players p ON p.key = b.player WHERE b.n = 1 "
        "ORDER BY b.score DESC, b.received ASC, b.id ASC LIMIT ?3 OFFSET ?2");
    // Binding follows the numbers, not their place in the SQL: ?2 is the offset although LIMIT ?3
    // is written before it.
    s.bind(1, since).bind(2, int64_t(offset)).bind(3, int64_t(limit));
    std::vector<BoardRow> rows;
    while (s.step()) {
        BoardRow row;
        // Ranks go on across pages: with offset 20 the first row is 21.
        row.rank = offset + int(rows.size()) + 1;
        row.id = s.text(0);
        row.player = s.text(1);
        row.name = s.text(2);
        row.score = int(s.integer(3));
        row.vehicle = int(s.integer(4));
        row.received = s.integer(5);
        rows.push_back(std::move(row));
    }
    return rows;
}

// One more than the number of other players with a ride ahead of this one. DISTINCT counts a rival
// once: if one rival has two rides of 90 and another an earlier 80, a score of 80 ranks 3. The
// ride itself need not be stored, since its values come as arguments.
int SqliteStore::rankOf(int64_t since, const std::string& player, int score, int64_t received, const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    LANEHOP_STATEMENT(s,
        "SELECT COUNT(DISTINCT player) FROM rides WHERE ranked = 1 AND received >= ?1 AND player <> ?2 "
        "AND (score > ?3 OR (score = ?3 AND (received < ?4 OR (received = ?4 AND id < ?5))))");
    s.bind(1, since).bind(2, player).bind(3, int64_t(score)).bind(4, received).bind(5, id);
    return s.step() ? int(s.integer(0)) + 1 : 1;
}

// The ride that stands for the player on the board since the same time. Only id, player, score,
// vehicle, received and ranked are filled in; use ride() for the replay and the rest.
std::optional<StoredRide> SqliteStore::bestOf(const std::string& player, int64_t since) {
    std::lock_guard<std::mutex> lock(mutex_);
    LANEHOP_STATEMENT(s,
        "SELECT id, score, vehicle, received FROM rides WHERE player = ?1 AND ranked = 1 AND received >= ?2 "
        "ORDER BY score DESC, received ASC, id ASC LIMIT 1");
    s.bind(1, player).bind(2, since);
    if (!s.step()) return std::nullopt;
    StoredRide r;
    r.id = s.text(0);
    r.player = player;
    r.score = int(s.integer(1));
    r.vehicle = int(s.integer(2));
    r.received = s.integer(3);
    // Holds without reading the column, because the query takes ranked rides only.
    r.ranked = true;
    return r;
}

void SqliteStore::addFeedback(const std::string& player, const std::string& text, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Feedback may be a player's first contact, so the row is made here if needed.
    touchPlayerLocked(player, now);
    LANEHOP_STATEMENT(s, "INSERT INTO feedback (player, text, received) VALUES (?1, ?2, ?3)");
    s.bind(1, player).bind(2, text).bind(3, now).step();
}

int64_t SqliteStore::rideCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts unranked rides as well.
    LANEHOP_STATEMENT(s, "SELECT COUNT(*) FROM rides");
    return s.step() ? s.integer(0) : 0;
}

}  // namespace server
