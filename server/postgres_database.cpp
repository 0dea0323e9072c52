// PostgresDatabase: libpq's prepared statements, values sent as text and
// typed by the statement, results read as text.
#include "server/postgres_database.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <map>

namespace server {
namespace {

// The store's SQL names its values ?1, ?2...; PostgreSQL's $1, $2...
std::string dollarPlaceholders(const char* sql) {
    // Copies the SQL character by character, changing a '?' that stands before a digit and outside
    // quotes: "a = ?1 AND b = '?2'" becomes "a = $1 AND b = '?2'". The digits are copied as they
    // are, so ?12 becomes $12.
    std::string out;
    bool quoted = false;
    for (const char* p = sql; *p; ++p) {
        // A doubled quote inside a literal ('it''s') flips the flag twice, so the literal is still
        // open after it.
        if (*p == '\'') quoted = !quoted;
        out += (!quoted && *p == '?' && p[1] >= '0' && p[1] <= '9') ? '$' : *p;
    }
    return out;
}

void quiet(void*, const char*) {}  // "relation already exists, skipping" and the like

// Gives a connection the caller must close with PQfinish, or null with the reason in `error`, its
// trailing newline cut so it fits in a one-line message.
PGconn* connect(const std::string& url, std::string& error) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        // libpq returns null when it cannot allocate the connection; any other failure comes back
        // as an object that holds the message.
        error = conn ? PQerrorMessage(conn) : "no memory";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        // A failed connection still has to be freed, and after its message is copied, since the
        // message lives inside it. Null is accepted.
        PQfinish(conn);
        return nullptr;
    }
    // Without a processor of its own, libpq prints notices to stderr.
    PQsetNoticeProcessor(conn, quiet, nullptr);
    return conn;
}

}  // namespace

bool isPostgresUrl(const std::string& db) {
    // rfind from position 0 can match at the start alone, so this is a prefix test that does not
    // search the rest.
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

// Owns one connection and the names of the statements prepared on it. Prepared statements belong
// to a connection, so the names go when it goes, and a new Session prepares its own again.
class PostgresDatabase::Session : public SqlSession {
public:
    explicit Session(PGconn* conn) : conn_(conn) {}
    ~Session() override { PQfinish(conn_); }
    // Reads the state libpq last recorded and sends nothing: a lost connection shows here after a
    // call on it has failed.
    bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }

    SqlResult run(const char* sql, const std::vector<SqlValue>& values) override {
        const std::string& name = prepared(sql);
        // Holds the digits of the numbers while `pointers` refers to them. It has its full size
        // from the start, so no string moves before the statement is sent.
        std::vector<std::string> texts(values.size());
        // An entry left null is sent as SQL NULL; that is what a value holding neither a text nor
        // a number becomes.
        std::vector<const char*> pointers(values.size(), nullptr);
        for (size_t i = 0; i < values.size(); ++i) {
            if (const auto* text = std::get_if<std::string>(&values[i])) {
                // Text parameters go to libpq as C strings, so a NUL would silently cut the value
                // short; it is refused instead.
                if (text->find('\0') != std::string::npos) throw SqlError("database: a text with a NUL character");
                pointers[i] = text->c_str();
            } else if (const auto* number = std::get_if<int64_t>(&values[i])) {
                texts[i] = std::to_string(*number);
                pointers[i] = texts[i].c_str();
            }
        }
        return take(PQexecPrepared(conn_, name.c_str(), int(values.size()), pointers.data(), nullptr, nullptr, 0));
    }
    // PQexec takes several statements separated by semicolons, which a prepared statement cannot.
    void script(const char* sql) override { take(PQexec(conn_, sql)); }
    void begin() override { script("BEGIN"); }
    void commit() override { script("COMMIT"); }
    // The result is dropped rather than given to take(), so a rollback on a lost connection does
    // not throw over the error that led to it.
    void rollback() override { PQclear(PQexec(conn_, "ROLLBACK")); }

private:
    const std::string& prepared(const char* sql) {
        // The map compares addresses, not characters: callers must pass SQL whose address keeps
        // the same text for the session's life, as a string literal does.
        auto found = names_.find(sql);
        if (found != names_.end()) return found->second;
        // Names follow the count: s0, s1, s2. The entry is added after PQprepare succeeds, so a
        // failed statement leaves its name free for the next.
        const std::string name = "s" + std::to_string(names_.size());
        // With no parameter types given, the server infers them from the statement.
        take(PQprepare(conn_, name.c_str(), dollarPlaceholders(sql).c_str(), 0, nullptr));
        return names_.emplace(sql, name).first->second;
    }

    // Takes ownership of the result and turns it into rows or an exception; Clear frees it on
    // either way out.
    SqlResult take(PGresult* r) {
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{r};
        // A null result means libpq could not send the command or had no memory, and then the
        // message is on the connection.
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            std::string why = std::string("database: ") + (r ? PQresultErrorMessage(r) : PQerrorMessage(conn_));
            while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
            const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
            if (state && std::strcmp(state, "23505") == 0) throw SqlConflict(why);  // unique_violation
            throw SqlError(why);
        }
        SqlResult result;
        const int rows = PQntuples(r), columns = PQnfields(r);
        result.rows.resize(size_t(rows));
        for (int i = 0; i < rows; ++i) {
            auto& row = result.rows[size_t(i)];
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                // PQgetvalue gives an empty string for NULL too, so the null test has to come
                // first to keep the two apart.
                if (PQgetisnull(r, i, c)) row.emplace_back();
                else row.emplace_back(std::string(PQgetvalue(r, i, c), size_t(PQgetlength(r, i, c))));
            }
        }
        const char* changed = PQcmdTuples(r);
        // The count comes as text: "3" after an UPDATE of three rows, empty for a command such as
        // BEGIN, which counts as 0.
        result.changed = changed && *changed ? std::atoll(changed) : 0;
        return result;
    }

    PGconn* conn_;
    std::map<const char*, std::string> names_;
};

PostgresDatabase::PostgresDatabase(std::string url, int connections) : url_(std::move(url)), most_(connections) {}

PostgresDatabase::~PostgresDatabase() {
    closing_ = true;
    // The listener uses this object's members, so it must end before they are destroyed. It reads
    // the flag between steps, so this waits for its current poll, pause, connect or callback.
    if (listener_.joinable()) listener_.join();
}

std::unique_ptr<PostgresDatabase> PostgresDatabase::open(const std::string& url, int connections, std::string& error) {
    std::string why;
    PGconn* first = connect(url, why);
    if (!first) {
        error = "lanehop-server: cannot open the database: " + why;
        return nullptr;
    }
    // At least one place: with none, a lost first connection could never be replaced and
    // withSession would wait forever.
    std::unique_ptr<PostgresDatabase> db(new PostgresDatabase(url, std::max(1, connections)));
    db->idle_.push_back(std::make_unique<Session>(first));
    db->open_ = 1;
    return db;
}

// Lends a session to `work` for one call, waiting while `most_` are out. The session goes back as
// `work` leaves it, so `work` must end its own transaction, also when it throws.
void PostgresDatabase::withSession(const std::function<void(SqlSession&)>& work) {
    std::unique_ptr<Session> session;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        returned_.wait(lock, [this] { return !idle_.empty() || open_ < most_; });
        if (!idle_.empty()) {
            session = std::move(idle_.back());
            idle_.pop_back();
        } else {
            // Takes the place under the lock but connects after releasing it, so a slow connect
            // does not hold up the others. `open_` counts idle, lent and still connecting
            // sessions.
            ++open_;
        }
    }
    auto giveBack = [this, &session] {
        std::lock_guard<std::mutex> lock(mutex_);
        // A lost session, or one that never connected, gives up its place instead, and a later
        // call may open a new one.
        if (session && !session->broken()) idle_.push_back(std::move(session));
        else --open_;
        session.reset();
        returned_.notify_one();
    };
    try {
        if (!session) {
            std::string why;
            PGconn* conn = connect(url_, why);
            if (!conn) throw SqlError("database: " + why);
            session = std::make_unique<Session>(conn);
        }
        work(*session);
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
}

void PostgresDatabase::listen(const std::vector<std::string>& channels,
                              std::function<void(const std::string&, const std::string&)> heard) {
    // The thread outlives this call, so it holds copies of both arguments. Call it once: assigning
    // over a running std::thread ends the program.
    listener_ = std::thread([this, channels, heard] { listenLoop(channels, heard); });
}

// Runs on the listener's thread, and so does `heard`. A call with two empty strings means
// notifications may have been missed and the receiver should look for itself.
void PostgresDatabase::listenLoop(std::vector<std::string> channels,
                                  std::function<void(const std::string&, const std::string&)> heard) {
    PGconn* conn = nullptr;
    while (!closing_) {
        if (!conn) {
            std::string why;
            conn = connect(url_, why);
            for (const std::string& channel : channels) {
                if (!conn) break;
                // The channels are the server's own names, never a request's.
                PGresult* r = PQexec(conn, ("LISTEN " + channel).c_str());
                const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
                PQclear(r);
                // Leaves `conn` null, which ends the loop over the channels and leads to the pause
                // and a new attempt.
                if (!ok) PQfinish(conn), conn = nullptr;
            }
            if (!conn) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                continue;
            }
            heard("", "");  // whatever was said while no one listened
        }
        pollfd p{PQsocket(conn), POLLIN, 0};
        // The timeout bounds how long closing_ goes unseen on a quiet connection. The result is
        // not needed, since PQconsumeInput does not block when nothing has come.
        poll(&p, 1, 200);
        if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) {
            PQfinish(conn);
            conn = nullptr;
            heard("", "");
            continue;
        }
        // PQconsumeInput may have read several notifications at once; they are taken until none is
        // left, and each is freed here.
        while (PGnotify* n = PQnotifies(conn)) {
            heard(n->relname, n->extra);
            PQfreemem(n);
        }
    }
    // Null when closing came during a reconnect, which PQfinish accepts.
    PQfinish(conn);
}

}  // namespace server
