// What the server's tests share: a real `lanehop-server` on 127.0.0.1 (an
// ephemeral port, a database in a temporary folder), a player who signs
// its writes, and rides recorded by the real game from a chosen random
// state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace servertest {

// A folder that is removed with its contents at the end.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    std::string path;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// The database a test's server keeps: for "sqlite" a file in `folder`, for
// "postgres" a database of its own on the tests' PostgreSQL cluster (made
// by scripts/pg-cluster; its address in the file $LANEHOP_TEST_POSTGRES_FILE
// names, by default the one ctest's cluster writes), dropped at the end.
class TestDatabase {
public:
    TestDatabase(const std::string& backend, const TempFolder& folder);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;
    std::string db;  // for --db

private:
    std::string admin_, name_;
};

// The tests' PostgreSQL cluster's "postgres" database, as a URL.
std::string postgresAdminUrl();

// A test suite whose tests run on either database (the tests' names end
// in /sqlite and /postgres).
#define LANEHOP_ON_BOTH_DATABASES(Suite)                                                      \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(std::string("sqlite"), std::string("postgres")), \
                             [](const ::testing::TestParamInfo<std::string>& info) { return info.param; })

class ServerProcess {
public:
    // Starts the server and waits for its line naming the port.
    explicit ServerProcess(const std::string& db, std::vector<std::string> extra = {});
    ~ServerProcess();  // SIGTERM, then waits
    int port() const { return port_; }
    int pid() const { return pid_; }
    bool running() const { return pid_ > 0; }
    // Its verifier processes, once there are `count` of them (running the
    // verifier's program, not between their fork and exec).
    std::vector<int> verifiers(size_t count) const;
    // Sends `signal` and waits for the end; the exit status (or 128 + signal).
    int stop(int signal);
    httplib::Client client() const;

private:
    int pid_ = -1;
    int port_ = 0;
};

// A raw connection to the server on 127.0.0.1 (-1 when refused).
int connectTo(int port);

// An Ed25519 key pair made here, as a device makes one.
class Player {
public:
    Player();
    std::string key() const;  // standard base64
    // The three headers for METHOD PATH BODY at `time` (default now).
    httplib::Headers sign(const std::string& method, const std::string& path, const std::string& body,
                          int64_t time = 0) const;
    httplib::Result put(httplib::Client& c, const std::string& path, const std::string& body) const;
    httplib::Result post(httplib::Client& c, const std::string& path, const std::string& body, int64_t time = 0) const;

private:
    std::string public_, secret_;
};

struct RecordedRide {
    std::string replay;  // the ride's replay as the game keeps it
    int score = 0, coins = 0;
    uint64_t frames = 0;
};

// The game plays a ride from `random` with these touches (v2 replay event
// lines, frames counted from the ride's first) until it crashes; the ride
// the game kept, with its figures from the run's summary.
RecordedRide recordRide(std::array<uint16_t, 3> random, const std::vector<std::string>& touches = {});
// The ride's replay with a `token` line after its random line.
std::string withToken(const std::string& replay, const std::string& token);
// A ride's id: the SHA-256 of its replay, in hex.
std::string rideId(const std::string& replay);
// The body of POST /api/v1/rides.
std::string rideBody(const std::string& replay, int score, int coins, uint64_t frames);
std::string rideBody(const RecordedRide& ride);

}  // namespace servertest
