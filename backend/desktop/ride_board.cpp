// RideBoard: reading, ranking and writing the board of best rides.
#include "backend/desktop/ride_board.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/files/atomic_file.h"

namespace desktop {
namespace {

// Keeps a ranked list of rides in a text file, one ride per line under a header, with each
// recorded ride's replay in a file of its own in the same folder. load() rebuilds the list from
// that file and leaves out lines that do not parse. add() writes the replay, puts the ride in its
// place, trims the list to kRows and rewrites the whole file. replayOf() goes the other way, from
// a row back to its replay.
constexpr const char* kHeader = "lanehop-best-rides 1";
constexpr const char* kFileName = "best-rides.txt";
constexpr const char* kNoReplay = "-";
constexpr int kVehicles = 13;

// A replay's name must stay inside the data folder.
bool isPlainName(const std::string& name) {
    // Refusing a leading dot rules out "..", and no slash passes the loop below, so a name read
    // from the file cannot point to another folder.
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

bool isDate(const std::string& text) {
    int y, mo, d, h, mi, s;
    char z = 0;
    // "2024-05-01T12:30:00Z" is 20 characters and gives seven conversions; the length check
    // refuses anything after the Z, which sscanf would not notice.
    return text.size() == 20 && std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &z) == 7 &&
           z == 'Z';
}

// One board line; false when it is not one.
bool parseRow(const std::string& line, BoardRow& row) {
    std::istringstream words(line);
    std::string replay, extra;
    // A row is exactly four words: a fifth one makes the read into extra succeed, and the line is
    // refused.
    if (!(words >> row.score >> row.date >> row.vehicle >> replay) || (words >> extra)) return false;
    if (row.score <= 0 || row.vehicle < 0 || row.vehicle >= kVehicles || !isDate(row.date)) return false;
    if (replay != kNoReplay && !isPlainName(replay)) return false;
    row.replayFile = replay == kNoReplay ? "" : replay;
    return true;
}

std::string formatDate(std::time_t when, const char* format) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

// Highest first; of equal scores the earlier ride (the dates sort as text).
bool ranksAbove(const BoardRow& a, const BoardRow& b) {
    return a.score != b.score ? a.score > b.score : a.date < b.date;
}

}  // namespace

RideBoard::RideBoard(std::string folder) : folder_(std::move(folder)) {}

std::string RideBoard::path(const std::string& name) const {
    if (folder_.empty()) return name;
    return folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
}

void RideBoard::load() {
    rows_.clear();
    std::ifstream in(path(kFileName));
    if (!in) return;  // no best ride yet
    std::string line;
    int number = 0, bad = 0, firstBad = 0;
    bool headerSeen = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        BoardRow row;
        // Rows count only after the header, so a file without it yields an empty board and every
        // non-empty line is reported as bad.
        if (!headerSeen && line == kHeader) {
            headerSeen = true;
        } else if (headerSeen && parseRow(line, row)) {
            rows_.push_back(row);
        } else if (bad++ == 0) {
            firstBad = number;
        }
    }
    if (bad > 0)
        engine::logError("board", "%s: %d line%s left out, the first at line %d: not a best ride", path(kFileName).c_str(),
                         bad, bad == 1 ? "" : "s", firstBad);
    // Ranked whatever order the file had.
    std::stable_sort(rows_.begin(), rows_.end(), ranksAbove);
    if (rows_.size() > kRows) rows_.resize(kRows);
}

bool RideBoard::add(int score, int vehicle, std::time_t when, const Replay& ride, std::string& error) {
    BoardRow row;
    row.score = score;
    row.date = formatDate(when, "%Y-%m-%dT%H:%M:%SZ");
    row.vehicle = vehicle;
    if (ride.endFrame > 0) {
        const std::string stem = "best-ride-" + formatDate(when, "%Y%m%d-%H%M%S");
        row.replayFile = stem + ".txt";
        // Two rides can end in the same second: the second gets "-2" before ".txt", the next "-3",
        // so no earlier replay is overwritten.
        for (int n = 2; std::ifstream(path(row.replayFile)).good(); ++n)
            row.replayFile = stem + "-" + std::to_string(n) + ".txt";
        if (!saveReplay(path(row.replayFile), ride, error)) return false;
    }
    // upper_bound puts a ride with equal score and date after those already there, which keeps
    // rows_ sorted without a new sort.
    rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), row, ranksAbove), row);
    std::vector<BoardRow> dropped;
    if (rows_.size() > kRows) {
        dropped.assign(rows_.begin() + kRows, rows_.end());
        rows_.resize(kRows);
    }
    if (!save(error)) return false;
    // Replays go only once the new list is written, so a failed save leaves the old file's rows
    // with their replays. A ride that ranks below kRows is itself in dropped, and its replay just
    // written is removed here.
    for (const BoardRow& gone : dropped)
        if (!gone.replayFile.empty()) std::remove(path(gone.replayFile).c_str());
    return true;
}

bool RideBoard::replayOf(const BoardRow& row, Replay& replay, std::string& error) const {
    if (row.replayFile.empty()) return error = "the ride was not recorded", false;
    if (!readReplay(path(row.replayFile), replay, error)) return false;
    if (!replay.startsAtRide || replay.endFrame == 0)
        return error = path(row.replayFile) + ": not the replay of a whole ride", false;
    return true;
}

bool RideBoard::save(std::string& error) const {
    std::string text = std::string(kHeader) + "\n";
    for (const BoardRow& row : rows_)
        text += std::to_string(row.score) + " " + row.date + " " + std::to_string(row.vehicle) + " " +
                (row.replayFile.empty() ? kNoReplay : row.replayFile) + "\n";
    return engine::writeFileAtomically(path(kFileName), text, error);
}

}  // namespace desktop
