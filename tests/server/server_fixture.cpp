// The server tests' fixture.
#include "server_fixture.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace servertest {
namespace {

// Uses the padded standard alphabet. The encoded-length macro counts the terminating NUL, so a
// 32-byte key needs 45 chars of buffer for 44 of text, and building the result from the pointer
// stops at that NUL.
std::string base64(const unsigned char* bytes, size_t size) {
    std::vector<char> out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    return out.data();
}

// A file that can't be opened gives an empty string and no error, so callers test for empty:
// postgresAdminUrl() and recordRide() throw on it, and verifiers() simply finds no match when a
// process has already gone.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Starts a program with its standard output on a pipe; the pipe's read end
// in *out. Its errors go to /dev/null when `quiet`.
pid_t spawn(const std::vector<std::string>& command, int* out, bool quiet) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], 1);
        if (quiet) dup2(::open("/dev/null", O_WRONLY), 2);
        // Descriptor 1 now holds its own copy of the write end, so both originals can go. A write
        // end left open here would be inherited by the program.
        close(ends[0]);
        close(ends[1]);
        std::vector<char*> argv;
        // execv wants a null-terminated array of mutable char pointers. These point into
        // `command`, which stays alive in the child until the exec replaces it.
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process; the parent sees the pipe end without output.
        _exit(127);
    }
    // The parent must drop its write end, or its reads would never see end of file after the child
    // exits.
    close(ends[1]);
    *out = ends[0];
    return pid;
}

// Runs a program to its end; its standard output.
std::string run(const std::vector<std::string>& command) {
    int out = -1;
    const pid_t pid = spawn(command, &out, true);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    // Output is drained to its end before waiting: a child blocked on a full pipe would never
    // exit, and waitpid would hang with it.
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lanehop-server-test-XXXXXX").string();
    // mkdtemp creates the directory and writes the chosen name over the X's in place, which is why
    // it is given the string's own buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// The environment variable wins over the path built in at compile time. Trailing newlines and
// spaces are cut, since the file's text is used directly as a connection URL.
std::string postgresAdminUrl() {
    const char* file = std::getenv("LANEHOP_TEST_POSTGRES_FILE");
    if (!file || !*file) file = LANEHOP_TEST_POSTGRES_FILE;  // where ctest's cluster writes it
    std::string url = file ? readAll(file) : "";
    while (!url.empty() && (url.back() == '\n' || url.back() == ' ')) url.pop_back();
    if (url.empty())
        throw std::runtime_error("no PostgreSQL for the tests: ctest starts one (scripts/pg-cluster), "
                                 "or set LANEHOP_TEST_POSTGRES_FILE");
    return url;
}

namespace {

// One statement on the cluster's "postgres" database.
void administer(const std::string& admin, const std::string& sql) {
    PGconn* conn = PQconnectdb(admin.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it. The
        // result's message below is copied before PQclear for the same reason.
        const std::string why = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("PostgreSQL: " + why);
    }
    PGresult* r = PQexec(conn, sql.c_str());
    // Only statements that return no rows count as success; a SELECT would be reported as an error
    // here.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string why = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(conn);
    if (!ok) throw std::runtime_error("PostgreSQL: " + sql + ": " + why);
}

}  // namespace

// With "sqlite" the database is a file inside `folder` and name_ stays empty, which tells the
// destructor there is nothing to drop. Any other backend gets a fresh database on the PostgreSQL
// cluster.
TestDatabase::TestDatabase(const std::string& backend, const TempFolder& folder) {
    if (backend == "sqlite") {
        db = folder / "test.db";
        return;
    }
    admin_ = postgresAdminUrl();
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    unsigned char bytes[8];
    randombytes_buf(bytes, sizeof bytes);
    name_ = "test_";
    // Each byte becomes two hex digits, high half first: 0xa7 gives "a7", so the name is "test_"
    // and 16 digits. Lower case matters, because PostgreSQL folds the unquoted name in CREATE
    // DATABASE while the URL's name is taken as written.
    for (unsigned char b : bytes) name_ += "0123456789abcdef"[b >> 4], name_ += "0123456789abcdef"[b & 15];
    administer(admin_, "CREATE DATABASE " + name_);
    // postgresql:///postgres?host=... -> postgresql:///NAME?host=...
    const size_t query = admin_.find('?');
    db = "postgresql:///" + name_ + (query == std::string::npos ? "" : admin_.substr(query));
}

TestDatabase::~TestDatabase() {
    if (name_.empty()) return;
    try {
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail. A failure is printed, not thrown, as this runs in a destructor.
        administer(admin_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

// Port 0 lets the system pick a free port, which is then read from the server's first output line.
// The constructor blocks until that line arrives or the output ends, so a constructed object has a
// server that has announced its port.
ServerProcess::ServerProcess(const std::string& db, std::vector<std::string> extra) {
    std::vector<std::string> command = {LANEHOP_SERVER_BINARY, "--port", "0", "--db", db, "--workers", "2"};
    command.insert(command.end(), extra.begin(), extra.end());
    int out = -1;
    pid_ = spawn(command, &out, false);
    // "lanehop-server on http://127.0.0.1:PORT/ ..."
    std::string line;
    char c;
    while (read(out, &c, 1) == 1 && c != '\n') line += c;
    close(out);
    const size_t colon = line.find("127.0.0.1:");
    if (colon == std::string::npos) {
        // A throwing constructor never gets its destructor run, so the child has to be killed and
        // reaped here.
        stop(SIGKILL);
        throw std::runtime_error("the server did not start: '" + line + "'");
    }
    port_ = std::atoi(line.c_str() + colon + 10);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) stop(SIGTERM);
}

// Sends the signal, then blocks until the process is reaped. Returns its exit code, or 128 plus
// the signal that killed it (137 for SIGKILL). Clearing pid_ makes a second call return -1 and
// leaves the destructor nothing to do.
int ServerProcess::stop(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Polls every 10 ms until at least `count` verifiers run, or about 150 s pass; it then returns
// what it last found, so callers must check the size. The kernel lists children per thread, hence
// the walk over every task of the server.
std::vector<int> ServerProcess::verifiers(size_t count) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (;;) {
        std::vector<int> children;
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
            std::ifstream list(task.path() / "children");
            int child;
            // Only those that have become verifiers: a child between its
            // fork and its exec is still a copy of the server.
            while (list >> child)
                if (readAll("/proc/" + std::to_string(child) + "/cmdline").find(std::string("--verifier\0", 11)) !=
                    std::string::npos)
                    children.push_back(child);
        }
        if (children.size() >= count || std::chrono::steady_clock::now() > giveUp) return children;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

httplib::Client ServerProcess::client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    c.set_keep_alive(true);
    return c;
}

// Returns a connected descriptor that the caller must close, or -1 if the connection fails.
int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

Player::Player() {
    // sodium_init may be called repeatedly and returns 1 when already done, so only a negative
    // value is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    public_.assign(reinterpret_cast<char*>(pk), sizeof pk);
    secret_.assign(reinterpret_cast<char*>(sk), sizeof sk);
}

std::string Player::key() const { return base64(reinterpret_cast<const unsigned char*>(public_.data()), public_.size()); }

// Signs "METHOD path\ntime\nbody". A time of 0 means now; another value signs for that moment. The
// time in the header must be the one in the message, so both come from the same variable.
httplib::Headers Player::sign(const std::string& method, const std::string& path, const std::string& body,
                              int64_t time) const {
    if (time == 0) time = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string message = method + " " + path + "\n" + std::to_string(time) + "\n" + body;
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(secret_.data()));
    return {{"Lanehop-Key", key()},
            {"Lanehop-Time", std::to_string(time)},
            {"Lanehop-Signature", base64(signature, sizeof signature)}};
}

httplib::Result Player::put(httplib::Client& c, const std::string& path, const std::string& body) const {
    return c.Put(path.c_str(), sign("PUT", path, body), body, "application/json");
}

httplib::Result Player::post(httplib::Client& c, const std::string& path, const std::string& body, int64_t time) const {
    return c.Post(path.c_str(), sign("POST", path, body, time), body, "application/json");
}

// Plays a ride in the headless game from a written input file, then reads back the replay it
// saved. Everything is loaded into the result before the temporary folder is deleted on return.
RecordedRide recordRide(std::array<uint16_t, 3> random, const std::vector<std::string>& touches) {
    TempFolder folder;
    std::string input = "lanehop-replay 2\nride\nrandom " + std::to_string(random[0]) + " " +
                        std::to_string(random[1]) + " " + std::to_string(random[2]) +
                        "\nsave DEFAULT = false\nsave KEY_MONEY = 1000\nsave KEY_SELECT = 0\nsave KEY_UNLOCK_0 = true\n";
    for (const std::string& t : touches) input += t + "\n";
    input += "7200 end\n";  // far past any crash
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the game opens it.
    std::ofstream(folder / "input.txt") << input;
    const std::string summary = run({LANEHOP_BINARY, "--headless", "--input", folder / "input.txt", "--data-dir",
                                     folder / "data"});
    const nlohmann::json figures = nlohmann::json::parse(summary);
    RecordedRide ride;
    ride.replay = readAll(folder / "data/last-ride.txt");
    if (figures["scores"].empty() || ride.replay.empty()) throw std::runtime_error("no ride ended: " + summary);
    ride.score = figures["scores"][0];
    // The save above starts with KEY_MONEY = 1000, so a final 1037 means 37 coins collected.
    ride.coins = int(figures["coins"]) - 1000;
    // The frame count is the number before the last " end": a final line "815 end" gives 815.
    const size_t end = ride.replay.rfind(" end");
    const size_t line = ride.replay.rfind('\n', end);
    ride.frames = std::stoull(ride.replay.substr(line + 1, end - line - 1));
    return ride;
}

std::string withToken(const std::string& replay, const std::string& token) {
    const size_t random = replay.find("\nrandom ");
    // Searching from random + 1 skips the newline that begins the match, so this finds the end of
    // the "random" line; the token line goes directly after it.
    const size_t after = replay.find('\n', random + 1);
    return replay.substr(0, after + 1) + "token " + token + "\n" + replay.substr(after + 1);
}

// The id is the SHA-256 of the replay's exact bytes as 64 lower-case hex digits, so changing a
// single byte, such as a line ending, gives another id.
std::string rideId(const std::string& replay) {
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(replay.data()), replay.size());
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : hash) hex += {digits[b >> 4], digits[b & 15]};
    return hex;
}

std::string rideBody(const std::string& replay, int score, int coins, uint64_t frames) {
    return nlohmann::json{{"replay", replay}, {"score", score}, {"coins", coins}, {"frames", frames}}.dump();
}

std::string rideBody(const RecordedRide& ride) { return rideBody(ride.replay, ride.score, ride.coins, ride.frames); }

}  // namespace servertest
