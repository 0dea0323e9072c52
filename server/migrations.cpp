// The steps of the schema.
#include "server/migrations.h"

namespace server {

// The list is built on the first call, which C++ makes safe between threads, and the same one is
// returned afterwards. Order matters: step 2 fills its tables from the rides and feedback of step
// 1. It makes the new feedback table under another name because the old one is still there to be
// copied from, and only then drops the old and renames the new. Old feedback ids are kept, as
// text.
const std::vector<Migration>& migrations() {
    // Step 2 works out `since`, the start of a period, in milliseconds. For received = 2000000000
    // the day starts at 2000000000 - 2000000000 % 86400000 = 1987200000. The epoch fell on a
    // Thursday, so the week's sum first adds three days (259200000) to make weeks begin on Monday:
    // 2259200000 % 604800000 = 444800000, giving 1555200000, day 18 and a Monday. ROW_NUMBER ranks
    // a player's rides within a period by higher score, then earlier arrival, then smaller id;
    // keeping n = 1 leaves the single row that the primary key of bests allows.
    static const std::vector<Migration> steps = {
        {1, R"sql(
CREATE TABLE secrets (name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE players (
    key TEXT PRIMARY KEY,
    name TEXT,
    name_folded TEXT UNIQUE,
    created BIGINT NOT NULL
);
CREATE TABLE tokens (
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL,
    a INTEGER NOT NULL, b INTEGER NOT NULL, c INTEGER NOT NULL,
    issued BIGINT NOT NULL,
    expires BIGINT NOT NULL,
    used_by TEXT
);
CREATE TABLE rides (
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL REFERENCES players (key),
    score INTEGER NOT NULL,
    coins INTEGER NOT NULL,
    frames BIGINT NOT NULL,
    vehicle INTEGER NOT NULL,
    received BIGINT NOT NULL,
    ranked INTEGER NOT NULL,
    replay TEXT NOT NULL
);
CREATE INDEX rides_by_time ON rides (ranked, received);
CREATE INDEX rides_by_player ON rides (player, ranked, score DESC, received);
CREATE TABLE feedback (
    id INTEGER PRIMARY KEY,
    player TEXT NOT NULL REFERENCES players (key),
    text TEXT NOT NULL,
    received BIGINT NOT NULL
)
)sql"},
        // Replay protection, the rides being checked and each player's best
        // of each period (the boards read these, on indexes made for them),
        // kept in the database so every server sharing it, and a restart,
        // sees them. Feedback gets an id any database can make.
        {2, R"sql(
CREATE TABLE seen_signatures (signature TEXT PRIMARY KEY, seen BIGINT NOT NULL);
CREATE INDEX seen_signatures_by_time ON seen_signatures (seen);
CREATE TABLE ride_checks (
    ride TEXT NOT NULL,
    score INTEGER NOT NULL,
    coins INTEGER NOT NULL,
    frames BIGINT NOT NULL,
    vehicle INTEGER NOT NULL,
    player TEXT NOT NULL,
    token TEXT NOT NULL,
    received BIGINT NOT NULL,
    replay TEXT NOT NULL,
    state TEXT NOT NULL,
    reason TEXT NOT NULL,
    error TEXT NOT NULL,
    lease_owner TEXT,
    lease_until BIGINT NOT NULL,
    PRIMARY KEY (ride, score, coins, frames)
);
CREATE INDEX ride_checks_pending ON ride_checks (received) WHERE state = 'pending';
CREATE INDEX ride_checks_leased ON ride_checks (lease_owner) WHERE state = 'pending';
CREATE TABLE bests (
    period TEXT NOT NULL,
    since BIGINT NOT NULL,
    player TEXT NOT NULL,
    ride TEXT NOT NULL,
    score INTEGER NOT NULL,
    vehicle INTEGER NOT NULL,
    received BIGINT NOT NULL,
    PRIMARY KEY (period, since, player)
);
CREATE INDEX bests_board ON bests (period, since, score DESC, received, ride);
INSERT INTO bests (period, since, player, ride, score, vehicle, received)
    SELECT 'all', 0, player, id, score, vehicle, received FROM (
        SELECT player, id, score, vehicle, received,
               ROW_NUMBER() OVER (PARTITION BY player ORDER BY score DESC, received, id) AS n
        FROM rides WHERE ranked = 1) AS b
    WHERE n = 1;
INSERT INTO bests (period, since, player, ride, score, vehicle, received)
    SELECT 'day', since, player, id, score, vehicle, received FROM (
        SELECT player, id, score, vehicle, received, received - received % 86400000 AS since,
               ROW_NUMBER() OVER (PARTITION BY player, received - received % 86400000
                                  ORDER BY score DESC, received, id) AS n
        FROM rides WHERE ranked = 1) AS b
    WHERE n = 1;
INSERT INTO bests (period, since, player, ride, score, vehicle, received)
    SELECT 'week', since, player, id, score, vehicle, received FROM (
        SELECT player, id, score, vehicle, received, received - (received + 259200000) % 604800000 AS since,
               ROW_NUMBER() OVER (PARTITION BY player, received - (received + 259200000) % 604800000
                                  ORDER BY score DESC, received, id) AS n
        FROM rides WHERE ranked = 1) AS b
    WHERE n = 1;
CREATE TABLE player_feedback (
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL REFERENCES players (key),
    text TEXT NOT NULL,
    received BIGINT NOT NULL
);
INSERT INTO player_feedback (id, player, text, received) SELECT CAST(id AS TEXT), player, text, received FROM feedback;
DROP TABLE feedback;
ALTER TABLE player_feedback RENAME TO feedback
)sql"},
    };
    // The reference stays valid until the program ends, so a caller may keep it without copying.
    // In ride_checks the key includes score, coins and frames, so one ride id sent with different
    // results makes separate rows. The two indexes there cover pending rows only, and a query has
    // to ask for state = 'pending' to use them.
    return steps;
}

}  // namespace server
