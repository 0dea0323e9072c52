// Api: the boards. Each period's top 100 is kept in memory for at most a
// second (and dropped at once when word of a decided ride comes), so a
// flood of board reads costs the database one query a second per server.
#include <httplib.h>

#include <chrono>

#include "server/api.h"
#include "server/api_answers.h"
#include "server/crypto.h"

namespace server {
namespace {

using nlohmann::json;

// Answers with a period's top rows or the rows around one player's best ride, and builds the body
// for a kept ride with its ranks. The top rows go through copies shared by all request threads
// under one mutex, while a player's view and a ride's ranks are read from the store each time.
// Both board routes turn the period's name into its start before asking the store, and answer 400
// when the name is unknown.
constexpr int kMostRows = 100, kDefaultRows = 50;
constexpr int kRowsAround = 5;

json rowJson(const BoardRow& row) {
    return {{"rank", row.rank}, {"name", row.name},   {"score", row.score},
            {"vehicle", row.vehicle}, {"date", isoDate(row.received)}, {"id", row.id}};
}

}  // namespace

Api::~Api() = default;

std::vector<BoardRow> Api::topOf(const Period* period, int limit) {
    // Held across the store's query too, so requests that arrive together wait for one read and
    // then share its copy.
    std::lock_guard<std::mutex> lock(boards_.mutex);
    const auto now = std::chrono::steady_clock::now();
    if (!period) {
        boards_.tops.clear();
        return {};
    }
    const auto key = std::make_pair(period->name, period->start);
    auto it = boards_.tops.find(key);
    if (it == boards_.tops.end() || now - it->second.fetched > std::chrono::seconds(1)) {
        // The key holds the period's start, so each new day or week adds an entry. Clearing comes
        // before the insert, which sets the iterator anew.
        if (boards_.tops.size() > 8) boards_.tops.clear();  // old days and weeks
        // Reads the full 100 rows whatever the limit, so one copy serves every limit.
        it = boards_.tops.insert_or_assign(key, BoardCache::Top{now, store_.board(*period, 0, kMostRows)}).first;
    }
    const std::vector<BoardRow>& rows = it->second.rows;
    return std::vector<BoardRow>(rows.begin(), rows.begin() + std::min<size_t>(rows.size(), size_t(limit)));
}

void Api::getBoard(const httplib::Request& req, httplib::Response& res) {
    const std::string period = req.has_param("period") ? req.get_param_value("period") : "all";
    Period board{period, 0};
    if (!periodStart(period, nowMs(), board.start)) return answerError(res, 400, "period is day, week or all");
    int limit = kDefaultRows;
    if (req.has_param("limit")) {
        const std::string text = req.get_param_value("limit");
        // At most three digits reach std::stoi, so it cannot throw or overflow: "007" passes as 7,
        // "0" and "101" are refused.
        if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(text) < 1 || std::stoi(text) > kMostRows)
            return answerError(res, 400, "limit is 1 to 100");
        limit = std::stoi(text);
    }
    json rows = json::array();
    for (const BoardRow& row : topOf(&board, limit)) rows.push_back(rowJson(row));
    res.set_header("Cache-Control", "no-cache");
    answerJson(res, 200, {{"period", period}, {"rides", rows}});
}

void Api::getPlayerBoard(const httplib::Request& req, httplib::Response& res) {
    const std::string key = req.matches[1];
    std::string raw;
    // Decoded only to check its form: the store is asked by the text.
    if (!fromBase64(key, 32, raw)) return answerError(res, 400, "the key is the standard base64 of 32 bytes");
    const std::string period = req.has_param("period") ? req.get_param_value("period") : "all";
    Period board{period, 0};
    if (!periodStart(period, nowMs(), board.start)) return answerError(res, 400, "period is day, week or all");
    std::optional<StoredRide> best = store_.bestOf(key, board);
    json body = {{"period", period}, {"player", nullptr}, {"rides", json::array()}};
    if (best) {
        const int rank = store_.rankOf(board, key, best->score, best->received, best->id);
        // Rank 3 gives from 1 and 8 rows (1 to 8); rank 20 gives from 15 and 11 rows (15 to 25).
        const int from = std::max(1, rank - kRowsAround);
        for (const BoardRow& row : store_.board(board, from - 1, rank + kRowsAround - from + 1)) {
            body["rides"].push_back(rowJson(row));
            // The rank and the rows are separate reads; if the ride has left the window in
            // between, the player stays null.
            if (row.id == best->id) body["player"] = rowJson(row);
        }
    }
    answerJson(res, 200, body);
}

// A kept ride's answer: its ranks now, by period (null when unranked).
std::string Api::acceptedBody(const StoredRide& ride) {
    json ranks = json::object();
    const int64_t now = nowMs();
    for (const char* name : kPeriods) {
        Period period{name, 0};
        periodStart(name, now, period.start);
        // A ride received exactly at the period's start still counts in it; one from the day
        // before has null for "day".
        if (!ride.ranked || ride.received < period.start) ranks[name] = nullptr;
        else ranks[name] = store_.rankOf(period, ride.player, ride.score, ride.received, ride.id);
    }
    return json{{"id", ride.id},         {"score", ride.score},  {"coins", ride.coins},
                {"frames", ride.frames}, {"ranked", ride.ranked}, {"rank", ranks["all"]},
                {"period_ranks", ranks}}
        .dump();
}

}  // namespace server
