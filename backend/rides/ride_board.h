// RideBoard: the board of best rides, kept in the data folder. Each new best
// score comes with its date, its vehicle and its ride's replay; the board
// keeps the ten best, highest first (of equal scores the earlier ride ranks
// higher), in "best-rides.txt":
//
//   lanehop-best-rides 1
//   150 2026-12-24T07:55:00Z 3 best-ride-20261224-075500.txt
//   108 2026-12-23T19:02:11Z 0 -
//
// (score, date in UTC, vehicle type, the replay's file in the same folder or
// "-" for a ride that was not recorded). The board and each replay are
// written atomically, by the file writer, in one piece of its work: the
// replay first, then the board that names it, then the replays of the rows
// that left (a file a row still on the board names stays). A row names
// only a file of the board's own pattern, best-ride-DATE-TIME[-N].txt. A
// damaged board is read as far as it goes and kept aside (see load());
// only plain files are opened, and only up to a size. A row whose replay
// is missing or damaged stays on the board without one (replayOf() says
// why).
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "backend/rides/replay.h"
#include "engine/files/file_writer.h"

namespace desktop {

struct BoardRow {
    int score = 0;
    std::string date;        // "YYYY-MM-DDTHH:MM:SSZ"
    int vehicle = 0;         // a vehicle type code of the catalogue
    std::string replayFile;  // a name in the data folder, or empty
};

class RideBoard {
public:
    static constexpr size_t kRows = 10;

    // Its files go through `writer`, which must outlive it.
    RideBoard(std::string folder, engine::FileWriter& writer);
    ~RideBoard();
    RideBoard(const RideBoard&) = delete;
    RideBoard& operator=(const RideBoard&) = delete;

    // Reads the board file again (none: an empty board), once the writes
    // asked for are on the disk.
    void load();
    const std::vector<BoardRow>& rows() const { return rows_; }

    // A new best: placed by its score at once, the replay (when it has one,
    // endFrame > 0) written beside the board; the rows beyond ten and their
    // replays go. `written` hears, on the main thread, whether the files
    // reached the disk. A replay that cannot be written leaves the board
    // file as it was, and its row leaves the board then: the ride is not
    // kept; so does a board that cannot be written (its replay removed).
    void add(int score, int vehicle, std::time_t when, const Replay& ride, engine::FileWriter::Done written);

    // The row's replay, read (once the writes asked for are on the disk);
    // false (with the reason in error) when it has none or it cannot be read.
    bool replayOf(const BoardRow& row, Replay& replay, std::string& error) const;

    std::string path(const std::string& name) const;

    // At a start, with the board loaded: removes the replays that no row
    // names (nor a kept damaged board), which a kill between a replay's
    // write and its board's leaves. Nothing when the board could not be
    // read.
    void removeOrphans();

private:
    std::string text() const;
    bool named(const std::string& replayFile) const;
    void keepDamaged(const std::string& why);
    void forget(const std::string& replayFile);

    std::string folder_;
    engine::FileWriter& writer_;
    std::vector<BoardRow> rows_;
    // The board file was read (or is missing, or was kept aside when it
    // could not be): it may be written. False: it is left as it is.
    bool known_ = true;
};

}  // namespace desktop
