// RideBoard: reading, ranking and writing the board of best rides.
#include "backend/rides/ride_board.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/log.h"
#include "engine/files/atomic_file.h"
#include "ride/vehicle_catalogue.h"

namespace desktop {
namespace {

constexpr const char* kHeader = "lanehop-best-rides 1";
constexpr const char* kFileName = "best-rides.txt";
constexpr const char* kNoReplay = "-";

// A replay's name must stay inside the data folder.
bool isPlainName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

bool isDate(const std::string& text) {
    int y, mo, d, h, mi, s;
    char z = 0;
    return text.size() == 20 && std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &z) == 7 &&
           z == 'Z';
}

// One board line; false when it is not one.
bool parseRow(const std::string& line, BoardRow& row) {
    std::istringstream words(line);
    std::string replay, extra;
    if (!(words >> row.score >> row.date >> row.vehicle >> replay) || (words >> extra)) return false;
    if (row.score <= 0 || !lanehop::vehicleOf(row.vehicle) || !isDate(row.date)) return false;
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

RideBoard::RideBoard(std::string folder, engine::FileWriter& writer) : folder_(std::move(folder)), writer_(writer) {}

RideBoard::~RideBoard() { writer_.flush(); }  // the outcomes of its writes come to it, not after it

std::string RideBoard::path(const std::string& name) const {
    if (folder_.empty()) return name;
    return folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
}

void RideBoard::load() {
    writer_.flush();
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

// A name is free when no file has it and no row names it (its replay may
// still be on its way to the disk).
bool RideBoard::named(const std::string& replayFile) const {
    for (const BoardRow& row : rows_)
        if (row.replayFile == replayFile) return true;
    return false;
}

void RideBoard::add(int score, int vehicle, std::time_t when, const Replay& ride, engine::FileWriter::Done written) {
    BoardRow row;
    row.score = score;
    row.date = formatDate(when, "%Y-%m-%dT%H:%M:%SZ");
    row.vehicle = vehicle;
    std::string replayPath, replay;
    if (ride.endFrame > 0) {
        const std::string stem = "best-ride-" + formatDate(when, "%Y%m%d-%H%M%S");
        row.replayFile = stem + ".txt";
        for (int n = 2; named(row.replayFile) || std::ifstream(path(row.replayFile)).good(); ++n)
            row.replayFile = stem + "-" + std::to_string(n) + ".txt";
        replayPath = path(row.replayFile);
        replay = replayText(ride);
    }
    rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), row, ranksAbove), row);
    std::vector<std::string> gone;
    for (size_t i = kRows; i < rows_.size(); ++i)
        if (!rows_[i].replayFile.empty()) gone.push_back(path(rows_[i].replayFile));
    if (rows_.size() > kRows) rows_.resize(kRows);
    // The replay before the board that names it; the rows that left lose
    // their replays only once the board without them is on the disk. A ride
    // whose replay cannot be written is not kept (its board is not written).
    auto replayLost = std::make_shared<bool>(false);
    writer_.run(
        [replayPath, replay = std::move(replay), boardPath = path(kFileName), board = text(), gone = std::move(gone),
         replayLost](std::string& error) {
            if (!replayPath.empty() && !engine::writeFileAtomically(replayPath, replay, error)) {
                *replayLost = true;
                return false;
            }
            if (!engine::writeFileAtomically(boardPath, board, error)) return false;
            for (const std::string& file : gone) std::remove(file.c_str());
            return true;
        },
        [this, replayFile = row.replayFile, replayLost, written = std::move(written)](bool ok, const std::string& error) {
            if (*replayLost) forget(replayFile);
            if (written) written(ok, error);
        });
}

void RideBoard::forget(const std::string& replayFile) {
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [&](const BoardRow& row) { return row.replayFile == replayFile; }),
                rows_.end());
}

bool RideBoard::replayOf(const BoardRow& row, Replay& replay, std::string& error) const {
    if (row.replayFile.empty()) return error = "the ride was not recorded", false;
    writer_.flush();
    if (!readReplay(path(row.replayFile), replay, error)) return false;
    if (!replay.startsAtRide || replay.endFrame == 0)
        return error = path(row.replayFile) + ": not the replay of a whole ride", false;
    return true;
}

std::string RideBoard::text() const {
    std::string lines = std::string(kHeader) + "\n";
    for (const BoardRow& row : rows_)
        lines += std::to_string(row.score) + " " + row.date + " " + std::to_string(row.vehicle) + " " +
                 (row.replayFile.empty() ? kNoReplay : row.replayFile) + "\n";
    return lines;
}

}  // namespace desktop
