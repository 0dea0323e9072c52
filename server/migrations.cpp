// The steps of the schema.
#include "server/migrations.h"

namespace server {

const std::vector<Migration>& migrations() {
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
    };
    return steps;
}

}  // namespace server
