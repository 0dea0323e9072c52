// A load generator for lanehop-server (a benchmark, not a test; driven by
// bench/server_load.sh): simulated players, each with a key pair of its
// own, each sending a ride (a copy of one recorded ride made new by a
// comment line), waiting for its verdict (asking its status after a 202,
// waiting out a 503's Retry-After), and again, until the time is up; and
// meanwhile (as a phone shows the board while a ride is checked) reading
// the day's board, a second between two reads. A player whose server stops
// answering moves to the next one. Each player comes from an address of
// its own on the loopback (127.1.X.Y), as players do from their own
// networks, so the server's limits per address are met only as they
// would be. It prints its figures as JSON and
// writes the id of every ride acknowledged as kept (a 201, or a status
// "accepted") to a file, one a line.
// Usage: server_load PORTS PLAYERS SECONDS RIDE_BODY_JSON ACKNOWLEDGED_FILE
//   PORTS: comma-separated ports on 127.0.0.1
#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string base64(const unsigned char* bytes, size_t size) {
    std::vector<char> out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    return out.data();
}

struct Key {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    Key() { crypto_sign_keypair(pk, sk); }
    httplib::Headers sign(const std::string& method, const std::string& path, const std::string& body) const {
        // Two writes of a player in one second differ by their bodies (a
        // ride is sent again only a second or more later).
        const int64_t time = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count();
        const std::string message = method + " " + path + "\n" + std::to_string(time) + "\n" + body;
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             sk);
        return {{"Lanehop-Key", base64(pk, sizeof pk)},
                {"Lanehop-Time", std::to_string(time)},
                {"Lanehop-Signature", base64(signature, sizeof signature)}};
    }
};

struct Figures {
    std::mutex mutex;
    std::vector<double> boardMs, rideMs;  // a board read; a ride from sent to its verdict
    long boards = 0, boardErrors = 0, acknowledged = 0, refused = 0, busy = 0, pending = 0, failed = 0;
    long verdictsInTime = 0;  // verdicts that came before the time was up
    long limited = 0, unexpected = 0;  // 429 answers; 4xx answers that are not a verdict
    std::vector<std::string> acknowledgedIds;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void play(int index, const std::vector<int>& ports, Clock::time_point end, const json& ride, Figures& figures) {
    Key key;
    size_t server = size_t(index) % ports.size();
    const std::string address = "127.1." + std::to_string(index / 250) + "." + std::to_string(index % 250 + 1);
    auto client = [&] {
        httplib::Client c("127.0.0.1", ports[server]);
        c.set_interface(address);
        c.set_keep_alive(false);
        c.set_connection_timeout(2, 0);
        c.set_read_timeout(30, 0);
        return c;
    };
    auto moveOn = [&] {
        server = (server + 1) % ports.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    // Spread the first rides over the first seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(index * 3 % 3000));
    for (int n = 0; Clock::now() < end; ++n) {
        json body = ride;
        body["replay"] = ride["replay"].get<std::string>() + "# load player " + std::to_string(index) + " ride " +
                         std::to_string(n) + "\n";
        const std::string text = body.dump();
        Clock::time_point lastSent = Clock::now();  // the try that was answered
        std::string verdict;  // "kept", "refused", or "" (unknown)
        std::string id;
        while (verdict.empty() && Clock::now() < end + std::chrono::seconds(30)) {
            httplib::Client c = client();
            lastSent = Clock::now();
            auto answer = c.Post("/api/v1/rides", key.sign("POST", "/api/v1/rides", text), text, "application/json");
            if (!answer || answer->status >= 500 || answer->status == 429) {
                if (answer) {
                    std::lock_guard<std::mutex> lock(figures.mutex);
                    ++(answer->status == 429 ? figures.limited : figures.busy);
                }
                if (!answer) moveOn();
                else std::this_thread::sleep_for(std::chrono::seconds(std::min(5, std::max(1, std::atoi(
                         answer->get_header_value("Retry-After").c_str())))));
                if (Clock::now() > end) break;
                std::this_thread::sleep_for(std::chrono::seconds(1));  // a signature's time is a second
                continue;
            }
            const json a = json::parse(answer->body, nullptr, false);
            if (answer->status != 201 && answer->status != 202 && answer->status != 422) {
                std::lock_guard<std::mutex> lock(figures.mutex);
                if (++figures.unexpected < 5) std::fprintf(stderr, "answer %d: %s\n", answer->status, answer->body.c_str());
                break;
            }
            if (answer->status == 201) {
                verdict = "kept", id = a.value("id", "");
            } else if (answer->status == 202) {
                id = a.value("id", "");
                {
                    std::lock_guard<std::mutex> lock(figures.mutex);
                    ++figures.pending;
                }
                while (verdict.empty() && Clock::now() < end + std::chrono::seconds(30)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    httplib::Client s = client();
                    auto status = s.Get(("/api/v1/rides/" + id + "/status").c_str());
                    if (!status) {
                        moveOn();
                        continue;
                    }
                    const json st = json::parse(status->body, nullptr, false);
                    if (st.is_object() && st.value("status", "") == "accepted") verdict = "kept";
                    else if (st.is_object() && st.value("status", "") == "refused") verdict = "refused";
                }
            } else {
                verdict = "refused";
            }
        }
        {
            std::lock_guard<std::mutex> lock(figures.mutex);
            if (!verdict.empty() && Clock::now() <= end) ++figures.verdictsInTime;
            if (verdict == "kept") {
                ++figures.acknowledged;
                figures.acknowledgedIds.push_back(id);
                figures.rideMs.push_back(msSince(lastSent));
            } else if (verdict == "refused") {
                ++figures.refused;
            } else {
                ++figures.failed;
            }
        }
    }
}

void readBoards(int index, const std::vector<int>& ports, Clock::time_point end, Figures& figures) {
    size_t server = size_t(index) % ports.size();
    const std::string address = "127.1." + std::to_string(index / 250) + "." + std::to_string(index % 250 + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(index * 7 % 1000));
    while (Clock::now() < end) {
        httplib::Client c("127.0.0.1", ports[server]);
        c.set_interface(address);
        c.set_keep_alive(false);
        c.set_connection_timeout(2, 0);
        c.set_read_timeout(30, 0);
        const Clock::time_point asked = Clock::now();
        auto board = c.Get("/api/v1/board?period=day");
        const double ms = msSince(asked);
        {
            std::lock_guard<std::mutex> lock(figures.mutex);
            if (board && board->status == 200 && asked < end) {
                ++figures.boards;
                figures.boardMs.push_back(ms);
            } else if (!board || board->status != 200) {
                ++figures.boardErrors;
            }
        }
        if (!board) server = (server + 1) % ports.size();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || sodium_init() < 0) {
        std::fprintf(stderr, "usage: server_load PORTS PLAYERS SECONDS RIDE_BODY_JSON ACKNOWLEDGED_FILE\n");
        return 2;
    }
    std::vector<int> ports;
    std::stringstream list(argv[1]);
    for (std::string p; std::getline(list, p, ',');) ports.push_back(std::atoi(p.c_str()));
    const int players = std::atoi(argv[2]);
    const int seconds = std::atoi(argv[3]);
    std::ifstream in(argv[4]);
    const json ride = json::parse(in);
    Figures figures;
    const Clock::time_point start = Clock::now(), end = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < players; ++i) {
        threads.emplace_back(play, i, std::cref(ports), end, std::cref(ride), std::ref(figures));
        threads.emplace_back(readBoards, i, std::cref(ports), end, std::ref(figures));
    }
    for (std::thread& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::ofstream out(argv[5]);
    for (const std::string& id : figures.acknowledgedIds) out << id << "\n";
    const json summary = {
        {"players", players},
        {"seconds", seconds},
        {"acknowledged_rides", figures.acknowledged},
        {"verdicts_in_time", figures.verdictsInTime},
        {"verdicts_per_second", double(figures.verdictsInTime) / seconds},
        {"refused_rides", figures.refused},
        {"rides_without_verdict", figures.failed},
        {"answers_503", figures.busy},
        {"answers_202", figures.pending},
        {"answers_429", figures.limited},
        {"answers_unexpected", figures.unexpected},
        {"ride_verdict_ms_p50", percentile(figures.rideMs, 0.5)},
        {"ride_verdict_ms_p99", percentile(figures.rideMs, 0.99)},
        {"board_reads", figures.boards},
        {"board_reads_per_second", double(figures.boards) / seconds},
        {"board_errors", figures.boardErrors},
        {"board_ms_p50", percentile(figures.boardMs, 0.5)},
        {"board_ms_p99", percentile(figures.boardMs, 0.99)},
        {"elapsed_seconds", elapsed},
    };
    std::printf("%s\n", summary.dump(2).c_str());
    return 0;
}
