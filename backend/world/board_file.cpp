// The kept boards as JSON: {"version": 1, "boards": {"day": {"fetched_at":
// UNIX, "rows": [ROW...], "player": ROW or null}, ...}}, a row as the
// server's board gives it (rank, name, score, vehicle, date, id).
#include "backend/world/board_file.h"

#include <nlohmann/json.hpp>

namespace world {
namespace {

using nlohmann::json;

// Checked on the text's size before it is parsed, so an overgrown file costs no parsing at all.
constexpr size_t kMostFileBytes = 4 * 1024 * 1024;
constexpr size_t kMostRows = 50;

json rowJson(const WorldRow& row) {
    return {{"rank", row.rank}, {"name", row.name},  {"score", row.score},
            {"vehicle", row.vehicle}, {"date", row.date}, {"id", row.id}};
}

// False when the key is absent or its value has another JSON type, and then `out` is left
// untouched. Nothing is converted: for a number, both "3" and 3.0 are refused and only an integer
// such as 3 passes.
template <typename T>
bool member(const json& doc, const char* key, T& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return false;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else {
        if (!it->is_number_integer()) return false;
    }
    out = it->get<T>();
    return true;
}

// Stops at the first member that fails, so a refused row may be half filled; readBoardFile drops
// it with everything else it had read.
bool rowOf(const json& item, WorldRow& row) {
    return item.is_object() && member(item, "rank", row.rank) && row.rank > 0 && member(item, "name", row.name) &&
           member(item, "score", row.score) && member(item, "vehicle", row.vehicle) && member(item, "date", row.date) &&
           member(item, "id", row.id);
}

}  // namespace

std::string boardFileText(const WorldBoard (&boards)[kPeriods]) {
    json kept = json::object();
    for (int p = 0; p < kPeriods; ++p) {
        const WorldBoard& board = boards[p];
        // A zero time marks a period that was never fetched; readBoardFile refuses a stored time
        // of zero or less for the same reason.
        if (board.fetchedAt == 0) continue;
        json rows = json::array();
        for (const WorldRow& row : board.rows) rows.push_back(rowJson(row));
        kept[periodName(Period(p))] = {{"fetched_at", int64_t(board.fetchedAt)},
                                       {"rows", std::move(rows)},
                                       {"player", board.hasPlayer ? rowJson(board.player) : json()}};
    }
    const json doc = {{"version", 1}, {"boards", std::move(kept)}};
    // With the replace handler, a name holding broken UTF-8 is written with replacement
    // characters; the default handler would throw.
    return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

bool readBoardFile(const std::string& text, WorldBoard (&boards)[kPeriods], std::string& why) {
    // Parsing with exceptions off gives a discarded value for bad JSON, and an over-long text
    // gives null. Neither is an object, so both end in the same refusal below.
    const json doc = text.size() <= kMostFileBytes ? json::parse(text, nullptr, false) : json();
    const auto kept = doc.is_object() ? doc.find("boards") : doc.end();
    if (!doc.is_object() || doc.value("version", 0) != 1 || kept == doc.end() || !kept->is_object()) {
        why = "it is not a file of kept boards";
        return false;
    }
    // Everything is read into these scratch boards first, so a fault found in the last period
    // still leaves the caller's boards as they were.
    WorldBoard read[kPeriods];
    for (int p = 0; p < kPeriods; ++p) {
        const auto item = kept->find(periodName(Period(p)));
        if (item == kept->end()) continue;
        WorldBoard& board = read[p];
        int64_t fetchedAt = 0;
        const auto rows = item->is_object() ? item->find("rows") : item->end();
        if (!item->is_object() || !member(*item, "fetched_at", fetchedAt) || fetchedAt <= 0 || rows == item->end() ||
            !rows->is_array() || rows->size() > kMostRows) {
            why = std::string("its board of the ") + periodName(Period(p)) + " is damaged";
            return false;
        }
        for (const json& r : *rows) {
            WorldRow row;
            if (!rowOf(r, row)) {
                why = std::string("a row of its board of the ") + periodName(Period(p)) + " is damaged";
                return false;
            }
            board.rows.push_back(std::move(row));
        }
        const auto player = item->find("player");
        board.hasPlayer = player != item->end() && !player->is_null();
        if (board.hasPlayer && !rowOf(*player, board.player)) {
            why = std::string("the player's row of its board of the ") + periodName(Period(p)) + " is damaged";
            return false;
        }
        board.player.mine = board.hasPlayer;
        // `mine` is not in the file: it is worked out again by comparing each row's id with the
        // player's.
        for (WorldRow& row : board.rows) row.mine = board.hasPlayer && row.id == board.player.id;
        board.fetchedAt = std::time_t(fetchedAt);
        board.state = WorldBoard::State::Kept;
    }
    for (int p = 0; p < kPeriods; ++p) {
        if (read[p].fetchedAt == 0) continue;
        // The count goes on from the live board's, so whoever compares versions sees a change: a
        // board at version 7 becomes 8. Periods the file lacks keep their board and version.
        read[p].version = boards[p].version + 1;
        boards[p] = std::move(read[p]);
    }
    return true;
}

}  // namespace world
