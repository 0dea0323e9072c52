// The database's schema as numbered steps, applied in order at start by
// every back-end; the database keeps the number of the last one applied.
// A step is never changed once released: a change is a new step. The SQL is
// kept to what SQLite and PostgreSQL both read.
#pragma once

#include <string>
#include <vector>

namespace server {

struct Migration {
    int version;
    const char* sql;  // statements separated by ';'
};

const std::vector<Migration>& migrations();

}  // namespace server
