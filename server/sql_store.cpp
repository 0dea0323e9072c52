// SqlStore: every statement a literal with bound values. Statements that
// differ between the two databases (row locks, notifications) are chosen
// by dialect; all others are the same text for both.
#include "server/sql_store.h"

#include "server/board_periods.h"
#include "server/crypto.h"
#include "server/migrations.h"
#include "server/postgres_database.h"
#include "server/sqlite_database.h"

namespace server {
namespace {

// These words are what the state column holds. The statements below spell them out as literals, so
// a changed word must change there too.
const char* stateName(RideCheck::State s) {
    return s == RideCheck::State::Pending ? "pending" : s == RideCheck::State::Accepted ? "accepted" : "refused";
}

// Cells are read by position: each SELECT or RETURNING that feeds this must list the same twelve
// columns in the same order, from ride to error.
RideCheck checkOf(const SqlResult& r, size_t row) {
    RideCheck c;
    c.id = r.text(row, 0);
    c.score = int(r.integer(row, 1));
    c.coins = int(r.integer(row, 2));
    c.frames = r.integer(row, 3);
    c.vehicle = int(r.integer(row, 4));
    c.player = r.text(row, 5);
    c.tokenId = r.text(row, 6);
    c.received = r.integer(row, 7);
    c.replay = r.text(row, 8);
    const std::string state = r.text(row, 9);
    // A word that is neither "accepted" nor "refused" reads as pending.
    c.state = state == "accepted" ? RideCheck::State::Accepted
              : state == "refused" ? RideCheck::State::Refused
                                   : RideCheck::State::Pending;
    c.reason = r.text(row, 10);
    c.error = r.text(row, 11);
    return c;
}

std::optional<RideCheck> firstCheck(const SqlResult& r) {
    if (r.empty()) return std::nullopt;
    return checkOf(r, 0);
}

// Whether (score, received, id) ranks above (score2, received2, id2).
bool better(int score, int64_t received, const std::string& id, int score2, int64_t received2,
            const std::string& id2) {
    // The same order as the ORDER BY in board() and the upsert in keepRide(); the three must agree
    // or ranks and rows will differ. A higher score wins, then the earlier arrival, then the
    // smaller id: 500 received at 1000 is above 500 received at 2000.
    if (score != score2) return score > score2;
    if (received != received2) return received < received2;
    return id < id2;
}

}  // namespace

// Null means failure, with the line for the user in `error`. The schema is brought up to date
// before the store is handed out, so callers can use its tables at once. `connections` matters to
// PostgreSQL alone.
std::unique_ptr<SqlStore> SqlStore::open(const std::string& db, std::string& error, int connections) {
    std::unique_ptr<SqlDatabase> opened;
    if (isPostgresUrl(db)) opened = PostgresDatabase::open(db, connections, error);
    else opened = SqliteDatabase::open(db, error);
    if (!opened) return nullptr;
    auto store = std::make_unique<SqlStore>(std::move(opened));
    try {
        // A false result has already filled `error`; a database failure arrives as SqlError
        // instead and is worded below.
        if (!store->migrate(error)) return nullptr;
    } catch (const SqlError& e) {
        error = "lanehop-server: the database's schema: " + std::string(e.what());
        return nullptr;
    }
    return store;
}

SqlStore::SqlStore(std::unique_ptr<SqlDatabase> db) : db_(std::move(db)) {}

bool SqlStore::migrate(std::string& error) {
    // One transaction for every step; on PostgreSQL a lock held to its end
    // keeps servers starting at once from applying a step twice.
    return db_->transaction([&](SqlSession& s) {
        // Taken before the version is read, so a server that waited here sees the steps the first
        // one committed. PostgreSQL releases this kind of lock when the transaction ends.
        if (postgres()) s.run("SELECT pg_advisory_xact_lock(7261002)");
        s.script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // A new table has no rows, and MAX over none is null; COALESCE makes that 0, so every step
        // with a positive version runs.
        const int64_t version = s.run("SELECT COALESCE(MAX(version), 0) FROM schema_version").integer(0, 0);
        // Takes the last step for the newest, so the list must stay in ascending order of version.
        const int newest = migrations().empty() ? 0 : migrations().back().version;
        // Returning false is not a throw, so the transaction still commits, but none of the steps
        // have run by then.
        if (version > newest) {
            error = "lanehop-server: the database is of a newer server (schema " + std::to_string(version) + ")";
            return false;
        }
        for (const Migration& step : migrations()) {
            // With version 2 stored and steps 1, 2 and 3 in the list, only step 3 runs. If a step
            // throws, the whole transaction is rolled back, the earlier steps of this start
            // included.
            if (step.version <= version) continue;
            s.script(step.sql);
            s.run("INSERT INTO schema_version (version) VALUES (?1)", {int64_t(step.version)});
        }
        return true;
    });
}

// Gives the named secret as raw bytes, making it on first use. It is stored as hex, two digits to
// a byte.
std::string SqlStore::secret(const std::string& name, size_t bytes) {
    auto stored = [&]() -> std::string {
        const SqlResult r = db_->run("SELECT value FROM secrets WHERE name = ?1", {name});
        if (r.empty()) return "";
        std::string raw;
        const std::string hex = r.text(0, 0);
        for (size_t i = 0; i + 1 < hex.size(); i += 2) raw += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        // A value of the wrong length looks like a missing one. The insert below then leaves the
        // existing row alone, the second read is empty again, and the call throws instead of
        // replacing a secret in use.
        return raw.size() == bytes ? raw : "";
    };
    std::string kept = stored();
    if (!kept.empty()) return kept;
    // The first server to make one wins; the others read it.
    db_->run("INSERT INTO secrets (name, value) VALUES (?1, ?2) ON CONFLICT (name) DO NOTHING",
             {name, toHex(randomBytes(bytes))});
    // Read back instead of returning the bytes just made: if another server's insert came first,
    // this one's was dropped and the stored value is the one to share.
    kept = stored();
    if (kept.empty()) throw SqlError("database: the secret '" + name + "' is not of " + std::to_string(bytes) + " bytes");
    return kept;
}

bool SqlStore::firstSighting(const std::string& signature, int64_t now, int64_t memoryMs) {
    bool first = false;
    db_->withSession([&](SqlSession& s) {
        // One statement both tests and records, so two requests with the same signature cannot
        // both be told they are first. A row changes when the signature is new or was last seen
        // before now - memoryMs. With a memory of 300000 and a sighting at 1000, a repeat at
        // 200000 changes nothing (1000 is not below -100000) and returns false; one at 400000
        // refreshes the row and returns true.
        first = s.runUnsynced("INSERT INTO seen_signatures (signature, seen) VALUES (?1, ?2) "
                              "ON CONFLICT (signature) DO UPDATE SET seen = excluded.seen "
                              "WHERE seen_signatures.seen < ?3",
                              {signature, now, now - memoryMs})
                    .changed == 1;
        // Those past the memory are swept out now and then.
        int64_t last = lastSweep_;
        // At most one sweep per tenth of the memory: the exchange succeeds for one thread, and
        // others that read the same old time skip it. The bound is the insert's own, so a row
        // deleted here would have counted as new anyway.
        if (now - last > memoryMs / 10 && lastSweep_.compare_exchange_strong(last, now))
            s.runUnsynced("DELETE FROM seen_signatures WHERE seen < ?1", {now - memoryMs});
    });
    return first;
}

// Makes the player's row if there is none. An existing row keeps its name and its first `created`
// time.
void SqlStore::touchPlayer(const std::string& player, int64_t now) {
    db_->run("INSERT INTO players (key, created) VALUES (?1, ?2) ON CONFLICT (key) DO NOTHING", {player, now});
}

NameOutcome SqlStore::setName(const std::string& player, const std::string& name, const std::string& folded,
                              int64_t now) {
    // The UPDATE below would change nothing for a player without a row, so the row is made first.
    touchPlayer(player, now);
    try {
        db_->run("UPDATE players SET name = ?2, name_folded = ?3 WHERE key = ?1", {player, name, folded});
    } catch (const SqlConflict&) {
        // Only a broken uniqueness rule means the name is taken; other database errors pass on to
        // the caller.
        return NameOutcome::Taken;
    }
    return NameOutcome::Set;
}

std::optional<std::string> SqlStore::nameOf(const std::string& player) {
    const SqlResult r = db_->run("SELECT name FROM players WHERE key = ?1", {player});
    // An unknown player and a known one who has set no name give the same answer.
    if (r.empty() || r.isNull(0, 0)) return std::nullopt;
    return r.text(0, 0);
}

void SqlStore::addToken(const RideToken& t) {
    // The player may be new to the server, so the row is made before the token that names it, with
    // the token's issue time as its `created`.
    touchPlayer(t.player, t.issued);
    db_->run("INSERT INTO tokens (id, player, a, b, c, issued, expires) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
             {t.id, t.player, int64_t(t.random[0]), int64_t(t.random[1]), int64_t(t.random[2]), t.issued, t.expires});
}

std::optional<RideToken> SqlStore::token(const std::string& id) {
    const SqlResult r = db_->run("SELECT player, a, b, c, issued, expires, used_by FROM tokens WHERE id = ?1", {id});
    if (r.empty()) return std::nullopt;
    RideToken t;
    t.id = id;
    t.player = r.text(0, 0);
    // The three words of random state are in columns 1 to 3, after the player.
    for (size_t i = 0; i < 3; ++i) t.random[i] = uint16_t(r.integer(0, 1 + i));
    t.issued = r.integer(0, 4);
    t.expires = r.integer(0, 5);
    // The column is null until a ride takes the token, and null reads as empty text: an empty
    // usedBy means unused.
    t.usedBy = r.text(0, 6);
    return t;
}

// Queues a ride for checking and returns the check as the database now holds it. Sending the same
// claim again returns the existing check, with its verdict if it has one, so the caller must look
// at the state of the result and not assume pending.
RideCheck SqlStore::addCheck(const RideCheck& c) {
    bool added = false;
    std::optional<RideCheck> kept;
    db_->withSession([&](SqlSession& s) {
        // `changed` is 1 for a new row or a refusal put back in the queue, and 0 when the existing
        // row is left as it is. The reasons listed in the WHERE must match the ones given to
        // decide(), or such a refusal becomes final.
        added = s.run("INSERT INTO ride_checks (ride, score, coins, frames, vehicle, player, token, received, replay, "
                      "state, reason, error, lease_owner, lease_until) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'pending', '', '', NULL, 0) "
                      // A refusal for the server's own trouble is checked again.
                      "ON CONFLICT (ride, score, coins, frames) DO UPDATE SET state = 'pending', reason = '', "
                      "error = '', replay = excluded.replay, player = excluded.player, token = excluded.token, "
                      "received = excluded.received, lease_owner = NULL, lease_until = 0 "
                      "WHERE ride_checks.state = 'refused' AND ride_checks.reason IN "
                      "('verifier_crashed', 'verifier_timeout', 'verifier_failed')",
                      {c.id, int64_t(c.score), int64_t(c.coins), c.frames, int64_t(c.vehicle), c.player, c.tokenId,
                       c.received, c.replay})
                    .changed == 1;
        if (added && postgres()) s.run("SELECT pg_notify('lanehop_pending', '')");
        // Read back by the full key on the same session, because the statement above may have left
        // an older row in place.
        kept = firstCheck(s.run("SELECT ride, score, coins, frames, vehicle, player, token, received, replay, state, "
                                "reason, error FROM ride_checks WHERE ride = ?1 AND score = ?2 AND coins = ?3 "
                                "AND frames = ?4",
                                {c.id, int64_t(c.score), int64_t(c.coins), c.frames}));
    });
    // Done after the session has ended, so the listener does not run while this call holds a
    // connection.
    if (added) {
        std::lock_guard<std::mutex> lock(listenersMutex_);
        // Called with listenersMutex_ held. The mutex is not recursive, so a listener must not
        // call addCheck, announceDecided or onChange itself.
        if (pending_) pending_();
    }
    if (!kept) throw SqlError("database: a ride's check was not kept");
    return *kept;
}

// The key is the ride together with its claimed score, coins and frames, so the same replay sent
// with another score is a check of its own.
std::optional<RideCheck> SqlStore::check(const std::string& id, int score, int coins, int64_t frames) {
    return firstCheck(db_->run("SELECT ride, score, coins, frames, vehicle, player, token, received, replay, state, "
                               "reason, error FROM ride_checks WHERE ride = ?1 AND score = ?2 AND coins = ?3 "
                               "AND frames = ?4",
                               {id, int64_t(score), int64_t(coins), frames}));
}

// One ride can have several checks, one for each set of claimed numbers; this gives the one
// received last.
std::optional<RideCheck> SqlStore::latestCheck(const std::string& id) {
    return firstCheck(db_->run("SELECT ride, score, coins, frames, vehicle, player, token, received, replay, state, "
                               "reason, error FROM ride_checks WHERE ride = ?1 ORDER BY received DESC LIMIT 1",
                               {id}));
}

// Includes the checks a verifier is working on now, since a claimed check stays pending until it
// is decided.
int64_t SqlStore::pendingCount() {
    return db_->run("SELECT COUNT(*) FROM ride_checks WHERE state = 'pending'").integer(0, 0);
}

// Leases the oldest pending check that nobody holds, choosing and marking it in one statement. New
// checks have lease_until 0 and are free at once. A check leased until 31000 cannot be claimed at
// 31000 but can at 31001, so work left by a server that died is picked up by another.
std::optional<RideCheck> SqlStore::claimCheck(const std::string& owner, int64_t now, int64_t leaseUntil) {
    // PostgreSQL: the row is locked as it is chosen, and rows another
    // server is taking at this moment are passed over.
    const char* sql =
        postgres()
            ? "UPDATE ride_checks SET lease_owner = ?1, lease_until = ?3 WHERE (ride, score, coins, frames) = "
              "(SELECT ride, score, coins, frames FROM ride_checks WHERE state = 'pending' AND lease_until < ?2 "
              "ORDER BY received LIMIT 1 FOR UPDATE SKIP LOCKED) "
              "RETURNING ride, score, coins, frames, vehicle, player, token, received, replay, state, reason, error"
            : "UPDATE ride_checks SET lease_owner = ?1, lease_until = ?3 WHERE (ride, score, coins, frames) = "
              "(SELECT ride, score, coins, frames FROM ride_checks WHERE state = 'pending' AND lease_until < ?2 "
              "ORDER BY received LIMIT 1) "
              "RETURNING ride, score, coins, frames, vehicle, player, token, received, replay, state, reason, error";
    // No row back means there was nothing free to claim.
    return firstCheck(db_->run(sql, {owner, now, leaseUntil}));
}

// Extends all the owner's unfinished checks at once. One that has since been claimed by another
// owner carries that owner's name and is not touched. Call it well before the lease runs out.
void SqlStore::renewLeases(const std::string& owner, int64_t leaseUntil) {
    db_->run("UPDATE ride_checks SET lease_until = ?2 WHERE lease_owner = ?1 AND state = 'pending'",
             {owner, leaseUntil});
}

// Writes an accepted ride and updates the player's bests. It works on decide()'s session, so the
// ride, the bests and the verdict are committed together or not at all.
void SqlStore::keepRide(SqlSession& s, const RideCheck& c) {
    // touchPlayer would run on a connection of its own, outside this transaction, so its statement
    // is repeated here. board() joins on this row: without it the ride would not be listed.
    s.run("INSERT INTO players (key, created) VALUES (?1, ?2) ON CONFLICT (key) DO NOTHING", {c.player, c.received});
    s.run("INSERT INTO rides (id, player, score, coins, frames, vehicle, received, ranked, replay) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
          {c.id, c.player, int64_t(c.score), int64_t(c.coins), c.frames, int64_t(c.vehicle), c.received,
           int64_t(c.tokenId.empty() ? 0 : 1), c.replay});
    // A ride without a token is kept with ranked 0 and never enters the bests.
    if (c.tokenId.empty()) return;
    for (const char* name : kPeriods) {
        Period period{name, 0};
        // The period is taken from when the ride was received, not from when it was decided, so a
        // long wait for a verifier does not move it to a later board.
        periodStart(name, c.received, period.start);
        // One row per player and period, replaced only by a ride that ranks above it. Against a
        // best of 500 received at 2000, another 500 received at 1000 takes its place and one
        // received at 3000 does not.
        s.run("INSERT INTO bests (period, since, player, ride, score, vehicle, received) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
              "ON CONFLICT (period, since, player) DO UPDATE SET ride = excluded.ride, score = excluded.score, "
              "vehicle = excluded.vehicle, received = excluded.received "
              "WHERE excluded.score > bests.score OR (excluded.score = bests.score AND "
              "(excluded.received < bests.received OR (excluded.received = bests.received AND "
              "excluded.ride < bests.ride)))",
              {period.name, period.start, c.player, c.id, int64_t(c.score), int64_t(c.vehicle), c.received});
    }
}

// Settles a claimed check. The result can differ from `accept`: an accepted replay is still
// refused when its token has gone to another ride. Listeners are not told here; announceDecided
// does that.
Store::Decided SqlStore::decide(const RideCheck& c, const std::string& owner, bool accept, const std::string& reason,
                                const std::string& error) {
    const Decided decided = db_->transaction([&](SqlSession& s) {
        const std::vector<SqlValue> key = {c.id, int64_t(c.score), int64_t(c.coins), c.frames};
        // FOR UPDATE holds the row to the end of the transaction, so no other server can claim or
        // decide it in between. SQLite needs no such clause, as its transaction takes the write
        // lock at the start.
        const SqlResult held = s.run(postgres() ? "SELECT state, lease_owner FROM ride_checks WHERE ride = ?1 AND "
                                                  "score = ?2 AND coins = ?3 AND frames = ?4 FOR UPDATE"
                                                : "SELECT state, lease_owner FROM ride_checks WHERE ride = ?1 AND "
                                                  "score = ?2 AND coins = ?3 AND frames = ?4",
                                     key);
        // The check was decided already, swept away, or claimed by another owner; nothing is
        // written. The time of the lease is not tested: an owner whose lease has run out may still
        // decide if nobody else has claimed the check.
        if (held.empty() || held.text(0, 0) != "pending" || held.text(0, 1) != owner) return Decided::LeaseLost;
        RideCheck::State state = accept ? RideCheck::State::Accepted : RideCheck::State::Refused;
        std::string why = reason, words = error;
        // If the ride is already kept, through another check of the same id, this one is accepted
        // without a second row and without spending a token.
        if (accept && s.run("SELECT 1 FROM rides WHERE id = ?1", {c.id}).empty()) {
            // The token goes to the first ride kept with it.
            if (!c.tokenId.empty() &&
                s.run("UPDATE tokens SET used_by = ?2 WHERE id = ?1 AND used_by IS NULL", {c.tokenId, c.id})
                        .changed != 1) {
                // The update matches only a token with no user yet, so of two rides with the same
                // token the second changes no row and lands here. The caller's reason and words
                // are replaced.
                state = RideCheck::State::Refused;
                why = "token";
                words = "the ride's token has been used";
            } else {
                keepRide(s, c);
            }
        }
        // The replay is emptied because an accepted ride has its copy in rides, and a refusal that
        // is sent again brings its replay with it in addCheck.
        s.run("UPDATE ride_checks SET state = ?5, reason = ?6, error = ?7, replay = '', lease_owner = NULL "
              "WHERE ride = ?1 AND score = ?2 AND coins = ?3 AND frames = ?4",
              {c.id, int64_t(c.score), int64_t(c.coins), c.frames, std::string(stateName(state)), why, words});
        return state == RideCheck::State::Accepted ? Decided::Accepted : Decided::Refused;
    });
    return decided;
}

// Tells the other servers through PostgreSQL and this process directly; with SQLite the direct
// call is the only one. On PostgreSQL this server may hear its own notification as well, so a
// listener must bear being told twice.
void SqlStore::announceDecided(const std::string& id) {
    if (postgres()) db_->run("SELECT pg_notify('lanehop_decided', ?1)", {id});
    std::lock_guard<std::mutex> lock(listenersMutex_);
    if (decided_) decided_(id);
}

// Replaces both listeners. The database is listened to once, on the first call; the handler looks
// up the current listeners each time, so later replacements take effect without listening again.
void SqlStore::onChange(std::function<void()> pending, std::function<void(const std::string&)> decided) {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    pending_ = std::move(pending);
    decided_ = std::move(decided);
    if (listening_) return;
    listening_ = true;
    // The handler keeps `this` and runs on the database's thread until the database is closed, so
    // the store must live that long.
    db_->listen({"lanehop_pending", "lanehop_decided"}, [this](const std::string& channel, const std::string& payload) {
        std::lock_guard<std::mutex> told(listenersMutex_);
        // An empty channel means notifications may have been missed. It passes both tests, so both
        // listeners are called, and `decided_` gets an empty id that it must take as "any ride may
        // have changed".
        if (channel != "lanehop_decided" && pending_) pending_();
        if (channel != "lanehop_pending" && decided_) decided_(payload);
    });
}

std::optional<StoredRide> SqlStore::ride(const std::string& id) {
    const SqlResult r = db_->run(
        "SELECT id, player, score, coins, frames, vehicle, received, ranked, replay FROM rides WHERE id = ?1", {id});
    if (r.empty()) return std::nullopt;
    StoredRide ride;
    ride.id = r.text(0, 0);
    ride.player = r.text(0, 1);
    ride.score = int(r.integer(0, 2));
    ride.coins = int(r.integer(0, 3));
    ride.frames = r.integer(0, 4);
    ride.vehicle = int(r.integer(0, 5));
    ride.received = r.integer(0, 6);
    ride.ranked = r.integer(0, 7) != 0;
    ride.replay = r.text(0, 8);
    return ride;
}

std::vector<BoardRow> SqlStore::board(const Period& period, int offset, int limit) {
    // A player who has set no name is listed with an empty one. The order is that of better(),
    // which makes positions stable between pages.
    const SqlResult r = db_->run(
        "SELECT b.ride, b.player, COALESCE(p.name, ''), b.score, b.vehicle, b.received FROM bests b "
        "JOIN players p ON p.key = b.player WHERE b.period = ?1 AND b.since = ?2 "
        "ORDER BY b.score DESC, b.received, b.ride LIMIT ?4 OFFSET ?3",
        {period.name, period.start, int64_t(offset), int64_t(limit)});
    std::vector<BoardRow> rows;
    for (size_t i = 0; i < r.size(); ++i) {
        BoardRow row;
        // Ranks count from 1 over the whole board: with an offset of 20 the first row is rank 21.
        row.rank = offset + int(i) + 1;
        row.id = r.text(i, 0);
        row.player = r.text(i, 1);
        row.name = r.text(i, 2);
        row.score = int(r.integer(i, 3));
        row.vehicle = int(r.integer(i, 4));
        row.received = r.integer(i, 5);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The rank a ride has, or would have, on a period's board, whether or not it is the player's best.
// With three bests above it, one of them the player's own, the count drops from 3 to 2 and the
// rank is 3.
int SqlStore::rankOf(const Period& period, const std::string& player, int score, int64_t received,
                     const std::string& id) {
    // Every best above the ride, on the board's index, less the player's
    // own when that is one of them.
    int64_t above = db_->run("SELECT (SELECT COUNT(*) FROM bests WHERE period = ?1 AND since = ?2 AND score > ?3) + "
                             "(SELECT COUNT(*) FROM bests WHERE period = ?1 AND since = ?2 AND score = ?3 AND "
                             "(received < ?4 OR (received = ?4 AND ride < ?5)))",
                             {period.name, period.start, int64_t(score), received, id})
                        .integer(0, 0);
    // When the ride is itself the player's best there is nothing to take off, as the counts hold
    // only rows strictly above it.
    if (std::optional<StoredRide> own = bestOf(player, period))
        if (own->id != id && better(own->score, own->received, own->id, score, received, id)) --above;
    return int(above) + 1;
}

// Fills in only what the bests table holds: coins, frames and the replay keep their defaults. Use
// ride() with the id for the whole ride.
std::optional<StoredRide> SqlStore::bestOf(const std::string& player, const Period& period) {
    const SqlResult r = db_->run(
        "SELECT ride, score, vehicle, received FROM bests WHERE period = ?1 AND since = ?2 AND player = ?3",
        {period.name, period.start, player});
    if (r.empty()) return std::nullopt;
    StoredRide ride;
    ride.id = r.text(0, 0);
    ride.player = player;
    ride.score = int(r.integer(0, 1));
    ride.vehicle = int(r.integer(0, 2));
    ride.received = r.integer(0, 3);
    // Only rides with a token get into bests, so this needs no lookup.
    ride.ranked = true;
    return ride;
}

void SqlStore::sweep(int64_t now, int64_t keepMs) {
    // Pending checks stay however old they are, since they still wait for a verdict.
    db_->run("DELETE FROM ride_checks WHERE state <> 'pending' AND received < ?1", {now - keepMs});
    for (const char* name : {"day", "week"}) {
        Period current{name, 0};
        periodStart(name, now, current.start);
        Period previous{name, 0};
        // One millisecond before the current period's start falls in the period before it. The
        // current and the previous day and week are kept and older ones deleted; bests of other
        // periods are not touched.
        periodStart(name, current.start - 1, previous.start);
        db_->run("DELETE FROM bests WHERE period = ?1 AND since < ?2", {current.name, previous.start});
    }
}

void SqlStore::addFeedback(const std::string& player, const std::string& text, int64_t now) {
    touchPlayer(player, now);
    db_->run("INSERT INTO feedback (id, player, text, received) VALUES (?1, ?2, ?3, ?4)",
             {toHex(randomBytes(16)), player, text, now});
}

int64_t SqlStore::rideCount() { return db_->run("SELECT COUNT(*) FROM rides").integer(0, 0); }

}  // namespace server
