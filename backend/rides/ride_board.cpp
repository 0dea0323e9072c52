// RideBoard: reading, ranking and writing the board of best rides.
#include "backend/rides/ride_board.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "engine/base/log.h"
#include "engine/files/atomic_file.h"
#include "engine/files/package_read.h"
#include "engine/store/store_file.h"
#include "ride/vehicle_catalogue.h"

namespace desktop {
namespace {

constexpr const char* kHeader = "lanehop-best-rides 1";
constexpr const char* kHeaderName = "lanehop-best-rides ";
constexpr const char* kFileName = "best-rides.txt";
constexpr const char* kNoReplay = "-";

// The board is ten short lines; a file far larger is not one of ours, and
// only its start is read.
constexpr size_t kMostBoardBytes = 64 * 1024;
// A ride's replay is a few kilobytes (a touch or two a second); this is
// hours of touching every frame. Ten of them open with the board.
constexpr size_t kMostReplayBytes = 1 << 20;
constexpr const char* kReplayPrefix = "best-ride-";
constexpr const char* kReplaySuffix = ".txt";

bool allDigits(const std::string& text, size_t from, size_t count) {
    if (from + count > text.size() || count == 0) return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Only the board's own names: best-ride-YYYYMMDD-HHMMSS.txt, or with -N
// before the .txt. A row can name no other file (not the board, not the
// save, nothing outside the folder), so no row's leaving removes one.
bool isReplayName(const std::string& name) {
    const size_t prefix = std::strlen(kReplayPrefix), suffix = std::strlen(kReplaySuffix);
    if (name.size() < prefix + 15 + suffix || name.rfind(kReplayPrefix, 0) != 0 ||
        name.compare(name.size() - suffix, suffix, kReplaySuffix) != 0)
        return false;
    if (!allDigits(name, prefix, 8) || name[prefix + 8] != '-' || !allDigits(name, prefix + 9, 6)) return false;
    const size_t rest = prefix + 15, end = name.size() - suffix;
    return rest == end || (name[rest] == '-' && allDigits(name, rest + 1, end - rest - 1) && end - rest - 1 <= 6);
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
    if (replay != kNoReplay && !isReplayName(replay)) return false;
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

// What a damaged board (a bad line, a cut or missing header, more than a
// board's size) still holds is read; the file as it was is kept aside,
// numbered like the save's ("best-rides.txt.damaged", ".damaged.2", ...),
// and the good rows are written again. A board that cannot be read at all
// (a pipe or a folder in its place, no permission) is kept aside the same
// way before anything is written over it; if even that fails, it is never
// written over this session.
void RideBoard::load() {
    writer_.flush();
    rows_.clear();
    std::string text, why;
    bool missing = false, cut = false;
    const std::string file = path(kFileName);
    if (!engine::readPlainFile(file, kMostBoardBytes, text, why, &missing, &cut)) {
        known_ = missing;  // no best ride yet
        if (!missing) keepDamaged("cannot read it: " + why);
        return;
    }
    known_ = true;
    int number = 0, bad = 0, firstBad = 0;
    bool headerSeen = false, firstLineBad = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++number;
        if (cut && lines.eof()) {  // the line the bound cut in two
            if (bad++ == 0) firstBad = number;
            break;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        BoardRow row;
        const bool first = !headerSeen && rows_.empty() && bad == 0;
        if (first && line == kHeader) {
            headerSeen = true;
        } else if (first && line.rfind(kHeaderName, 0) == 0) {
            // Another version's board: not ours to read, only to keep.
            bad = 1, firstBad = number, firstLineBad = true;
            break;
        } else if (parseRow(line, row)) {
            rows_.push_back(row);
        } else if (bad++ == 0) {
            firstBad = number;
            firstLineBad = first;  // a header cut or spoilt: the one damage there
        }
    }
    if (!headerSeen && !firstLineBad && bad++ == 0) firstBad = 1;
    // Ranked whatever order the file had.
    std::stable_sort(rows_.begin(), rows_.end(), ranksAbove);
    if (rows_.size() > kRows) rows_.resize(kRows);
    if (bad == 0 && !cut) return;
    keepDamaged(std::to_string(bad) + " line" + (bad == 1 ? "" : "s") + " left out, the first at line " +
                std::to_string(firstBad) + (cut ? ", and it is cut at " + std::to_string(kMostBoardBytes) + " bytes" : ""));
}

// Keeps the board file aside as it stands and writes the rows read in its
// place (so it is kept once, not at every reading); if it cannot be kept,
// nothing is written over it.
void RideBoard::keepDamaged(const std::string& why) {
    const std::string file = path(kFileName);
    std::string keptAs, keepWhy;
    known_ = engine::store_file::keepAside(file, keptAs, keepWhy);
    if (!known_) {
        engine::logError("board", "%s: %s, and it cannot be kept aside (%s): left as it is", file.c_str(), why.c_str(),
                         keepWhy.c_str());
        return;
    }
    engine::logError("board", "%s: %s; kept as %s, %zu ride%s read", file.c_str(), why.c_str(), keptAs.c_str(),
                     rows_.size(), rows_.size() == 1 ? "" : "s");
    writer_.run([boardPath = file, board = text()](std::string& error) {
        return engine::writeFileAtomically(boardPath, board, error);
    });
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
    std::string replayPath;
    std::string replay;
    if (ride.endFrame > 0 && known_) replay = replayText(ride);
    if (replay.size() > kMostReplayBytes) {
        engine::logError("board", "the ride of %d is kept without its replay: %zu bytes, more than a board keeps", score,
                         replay.size());
        replay.clear();
    }
    if (!replay.empty()) {
        const std::string stem = "best-ride-" + formatDate(when, "%Y%m%d-%H%M%S");
        row.replayFile = stem + ".txt";
        for (int n = 2; named(row.replayFile) || ::access(path(row.replayFile).c_str(), F_OK) == 0; ++n)
            row.replayFile = stem + "-" + std::to_string(n) + ".txt";
        replayPath = path(row.replayFile);
    }
    rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), row, ranksAbove), row);
    std::vector<std::string> gone;
    for (size_t i = kRows; i < rows_.size(); ++i)
        if (!rows_[i].replayFile.empty()) gone.push_back(rows_[i].replayFile);
    if (rows_.size() > kRows) rows_.resize(kRows);
    // A file that a row still on the board names stays, whatever named it too.
    gone.erase(std::remove_if(gone.begin(), gone.end(), [this](const std::string& name) { return named(name); }),
               gone.end());
    for (std::string& name : gone) name = path(name);
    if (!known_) {
        // The board on the disk could not be read nor kept aside: it is not
        // written over. The new best stays on the board for this session.
        if (written) written(false, path(kFileName) + " could not be read, and is not written over");
        return;
    }
    // The replay before the board that names it; the rows that left lose
    // their replays only once the board without them is on the disk. A ride
    // whose replay cannot be written is not kept (its board is not written),
    // nor one whose board cannot be.
    auto replayLost = std::make_shared<bool>(false);
    writer_.run(
        [replayPath, replay = std::move(replay), boardPath = path(kFileName), board = text(), gone = std::move(gone),
         replayLost](std::string& error) {
            if (!replayPath.empty() && !engine::writeFileAtomically(replayPath, replay, error)) {
                *replayLost = true;
                return false;
            }
            if (!engine::writeFileAtomically(boardPath, board, error)) {
                // No board on the disk names the replay: it goes (on a full
                // disk it would hold the room the save needs), and so does
                // its ride.
                if (!replayPath.empty()) std::remove(replayPath.c_str()), *replayLost = true;
                return false;
            }
            for (const std::string& file : gone) std::remove(file.c_str());
            return true;
        },
        [this, replayFile = row.replayFile, replayLost, written = std::move(written)](bool ok, const std::string& error) {
            if (*replayLost) forget(replayFile);
            if (written) written(ok, error);
        });
}

void RideBoard::removeOrphans() {
    writer_.flush();
    if (!known_) return;  // which replays the board names is not known
    // The names of the rows, and those a kept damaged board still names.
    std::set<std::string> kept;
    for (const BoardRow& row : rows_)
        if (!row.replayFile.empty()) kept.insert(row.replayFile);
    const std::string damaged = std::string(kFileName) + ".damaged";
    DIR* entries = opendir(folder_.empty() ? "." : folder_.c_str());
    if (!entries) return;
    std::vector<std::string> replays, leftovers;  // every replay; those no row names
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (isReplayName(name)) replays.push_back(name);
        if (name.rfind(damaged, 0) != 0) continue;
        std::string text, why;
        bool cut = false;
        if (!engine::readPlainFile(path(name), kMostBoardBytes, text, why, nullptr, &cut)) continue;
        std::istringstream words(text);
        for (std::string word; words >> word;)
            if (isReplayName(word)) kept.insert(word);
    }
    closedir(entries);
    for (const std::string& name : replays)
        if (!kept.count(name)) leftovers.push_back(name);
    if (leftovers.empty()) return;
    std::vector<std::string> files;
    for (const std::string& name : leftovers) files.push_back(path(name));
    writer_.run([files = std::move(files)](std::string&) {
        for (const std::string& file : files) ::unlink(file.c_str());
        return true;
    });
    engine::logInfo("board", "%zu replay%s that no ride on the board names removed", leftovers.size(),
                    leftovers.size() == 1 ? "" : "s");
}

void RideBoard::forget(const std::string& replayFile) {
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [&](const BoardRow& row) { return row.replayFile == replayFile; }),
                rows_.end());
}

bool RideBoard::replayOf(const BoardRow& row, Replay& replay, std::string& error) const {
    if (row.replayFile.empty()) return error = "the ride was not recorded", false;
    writer_.flush();
    if (!readKeptReplay(path(row.replayFile), kMostReplayBytes, replay, error)) return false;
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
