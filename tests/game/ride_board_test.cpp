// The board of best rides: ranked by score (the earlier of equal scores
// first), ten kept with their replays, and a damaged board file or replay
// never breaks it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "backend/rides/ride_board.h"
#include "engine/base/log.h"
#include "engine/files/file_writer.h"
#include "engine/store/store_file.h"
#include "ride/vehicle_catalogue.h"
#include "tests/support/temp_folder.h"
#include "tests/support/writes_fail.h"

namespace {

using desktop::BoardRow;
using desktop::Replay;
using desktop::RideBoard;

// A ride replay of `frames` frames.
Replay ride(uint64_t frames) {
    Replay replay;
    replay.startsAtRide = true;
    replay.hasRandomState = true;
    replay.savedState = {"KEY_SELECT = 3"};
    replay.events = {{5, engine::InputEvent::touch(engine::InputEvent::Kind::TouchBegan, 0, {480, 568})}};
    replay.endFrame = frames;
    return replay;
}

// Log lines, while it lives.
struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        engine::setLogSink([this](engine::LogLevel, const std::string& tag, const std::string& message) {
            lines.push_back(tag + ": " + message);
        });
    }
    ~LogLines() { engine::setLogSink({}); }
};

// add(), with its files on the disk: whether they were written.
bool added(RideBoard& board, engine::FileWriter& writer, int score, int vehicle, std::time_t when, const Replay& ride,
           std::string& error) {
    bool ok = false;
    board.add(score, vehicle, when, ride, [&](bool written, const std::string& why) {
        ok = written;
        error = why;
    });
    writer.flush();
    return ok;
}

std::vector<int> scoresOf(const RideBoard& board) {
    std::vector<int> scores;
    for (const BoardRow& row : board.rows()) scores.push_back(row.score);
    return scores;
}

struct Added {
    int score;
    std::time_t when;
};

struct OrderCase {
    const char* name;
    std::vector<Added> added;
    std::vector<int> scores;         // the board, top first
    std::vector<std::time_t> times;  // of the rows with the first score given, in order
};

const OrderCase kOrders[] = {
    {"highest first", {{10, 1}, {30, 2}, {20, 3}}, {30, 20, 10}, {}},
    {"of equal scores the earlier ride first", {{20, 5}, {20, 6}, {30, 7}, {20, 4}}, {30, 20, 20, 20}, {}},
    {"ten kept", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}},
     {12, 11, 10, 9, 8, 7, 6, 5, 4, 3}, {}},
    {"a tie at the bottom of a full board goes", {{5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {10, 6}, {11, 7}, {12, 8},
                                                  {13, 9}, {5, 10}, {5, 11}},
     {13, 12, 11, 10, 9, 8, 7, 6, 5, 5}, {}},
};

TEST(RideBoard, OrderAndTies) {
    for (const OrderCase& c : kOrders) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        engine::FileWriter writer;
        RideBoard board(folder.path, writer);
        std::string error;
        for (const Added& a : c.added)
            ASSERT_TRUE(added(board, writer, a.score, 3, a.when * 3600, ride(100), error)) << error;
        EXPECT_EQ(scoresOf(board), c.scores);
        // The file reads back to the same board.
        RideBoard again(folder.path, writer);
        again.load();
        EXPECT_EQ(scoresOf(again), c.scores);
        ASSERT_EQ(again.rows().size(), board.rows().size());
        for (size_t i = 0; i < board.rows().size(); ++i) EXPECT_EQ(again.rows()[i].date, board.rows()[i].date);
        // Every row kept its own replay, and only those are in the folder.
        size_t replays = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            replays += entry.path().filename().string().rfind("best-ride-", 0) == 0;
        EXPECT_EQ(replays, board.rows().size());
        for (const BoardRow& row : board.rows()) {
            Replay replay;
            EXPECT_TRUE(board.replayOf(row, replay, error)) << error;
            EXPECT_EQ(replay.endFrame, 100u);
        }
    }
}

TEST(RideBoard, EqualScoresRankByDate) {
    TempFolder folder;
    engine::FileWriter writer;
    RideBoard board(folder.path, writer);
    std::string error;
    for (std::time_t hour : {5, 6, 4}) ASSERT_TRUE(added(board, writer, 20, 1, hour * 3600, ride(50), error)) << error;
    ASSERT_EQ(board.rows().size(), 3u);
    EXPECT_EQ(board.rows()[0].date, "1970-01-01T04:00:00Z");
    EXPECT_EQ(board.rows()[1].date, "1970-01-01T05:00:00Z");
    EXPECT_EQ(board.rows()[2].date, "1970-01-01T06:00:00Z");
    // Two rides in the same second keep a replay each.
    ASSERT_TRUE(added(board, writer, 20, 1, 4 * 3600, ride(60), error)) << error;
    ASSERT_EQ(board.rows().size(), 4u);
    EXPECT_NE(board.rows()[0].replayFile, board.rows()[1].replayFile);
    Replay first, second;
    ASSERT_TRUE(board.replayOf(board.rows()[0], first, error)) << error;
    ASSERT_TRUE(board.replayOf(board.rows()[1], second, error)) << error;
    EXPECT_EQ(first.endFrame + second.endFrame, 110u);
}

TEST(RideBoard, ARideThatWasNotRecordedHasNoReplay) {
    TempFolder folder;
    engine::FileWriter writer;
    RideBoard board(folder.path, writer);
    std::string error;
    ASSERT_TRUE(added(board, writer, 42, 12, 0, Replay{}, error)) << error;
    ASSERT_EQ(board.rows().size(), 1u);
    EXPECT_TRUE(board.rows()[0].replayFile.empty());
    Replay replay;
    EXPECT_FALSE(board.replayOf(board.rows()[0], replay, error));
    EXPECT_EQ(error, "the ride was not recorded");
    RideBoard again(folder.path, writer);
    again.load();
    ASSERT_EQ(again.rows().size(), 1u);
    EXPECT_EQ(again.rows()[0].vehicle, 12);
}

TEST(RideBoard, ADamagedBoardFileKeepsItsGoodRowsAndSaysSoOnce) {
    TempFolder folder;
    writeAll(folder / "best-rides.txt",
             "lanehop-best-rides 1\n"
             "30 2026-12-24T07:55:00Z 3 best-ride-20261224-075500.txt\n"
             "banana\n"
             "50 2026-12-24T07:55:00Z " + std::to_string(lanehop::kVehicleCount) + " best-ride-20261224-075501.txt\n"  // no such vehicle
             "60 yesterday 2 best-ride-20261224-075502.txt\n"               // not a date
             "70 2026-12-24T07:55:00Z 2 ../../etc/passwd\n"   // outside the folder
             "-5 2026-12-24T07:55:00Z 2 -\n"
             "40 2026-12-24T08:00:00Z 0 - extra\n"
             "\x01\xff\xfe\n"
             "20 2026-12-23T10:00:00Z 1 -\n");
    LogLines log;
    engine::FileWriter writer;
    RideBoard board(folder.path, writer);
    board.load();
    EXPECT_EQ(scoresOf(board), (std::vector<int>{30, 20}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("best-rides.txt: 7 lines left out, the first at line 3"), std::string::npos)
        << log.lines[0];

    // The board goes on: a new best is added and the file is whole again.
    std::string error;
    ASSERT_TRUE(added(board, writer, 35, 4, 0, ride(10), error)) << error;
    RideBoard again(folder.path, writer);
    LogLines quiet;
    again.load();
    EXPECT_EQ(scoresOf(again), (std::vector<int>{35, 30, 20}));
    EXPECT_TRUE(quiet.lines.empty());
}

TEST(RideBoard, NotABoardFileAtAll) {
    for (const char* text : {"", "\n\n", "lanehop-replay 1\n30 end\n", "lanehop-best-rides 2\n30 2026-12-24T07:55:00Z 3 -\n"}) {
        SCOPED_TRACE(text);
        TempFolder folder;
        writeAll(folder / "best-rides.txt", text);
        LogLines log;
        engine::FileWriter writer;
        RideBoard board(folder.path, writer);
        board.load();
        EXPECT_TRUE(board.rows().empty());
    }
}

struct BadReplay {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* says;
};

const BadReplay kBadReplays[] = {
    {"missing", nullptr, "cannot read it"},
    {"damaged", "lanehop-replay 2\nride\n12 wiggle\n", ":3: expected began"},
    {"a session, not a ride", "lanehop-replay 1\n10 end\n", "not the replay of a whole ride"},
    {"a ride without its end", "lanehop-replay 2\nride\n5 began 0 1 1\n", "not the replay of a whole ride"},
};

TEST(RideBoard, ABadReplayLeavesItsRowWithoutOne) {
    for (const BadReplay& c : kBadReplays) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeAll(folder / "best-rides.txt", "lanehop-best-rides 1\n30 2026-12-24T07:55:00Z 3 best-ride-20261224-075500.txt\n");
        if (c.text) writeAll(folder / "best-ride-20261224-075500.txt", c.text);
        engine::FileWriter writer;
        RideBoard board(folder.path, writer);
        board.load();
        ASSERT_EQ(board.rows().size(), 1u) << "the row stays on the board";
        Replay replay;
        std::string error;
        EXPECT_FALSE(board.replayOf(board.rows()[0], replay, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// The files of a new best land in their order: the replay, then the board
// that names it, then the removal of the replays of the rows that left. A
// replay that cannot be written (the disk refuses it) leaves the board file as it was, says so, and the ride is not kept.
TEST(RideBoard, ANewBestLandsReplayFirstAndOneWhoseReplayFailsIsNotKept) {
    TempFolder folder;
    engine::FileWriter writer;
    RideBoard board(folder.path, writer);
    std::string error;
    ASSERT_TRUE(added(board, writer, 10, 0, 0, ride(30), error)) << error;
    const std::string before = readAll(folder / "best-rides.txt");
    {
        testing_support::WritesFail refused;
        EXPECT_FALSE(added(board, writer, 20, 0, 60, ride(40), error));
    }
    EXPECT_NE(error.find("cannot write " + folder / "best-ride-19700101-000100.txt"), std::string::npos) << error;
    EXPECT_EQ(readAll(folder / "best-rides.txt"), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "best-ride-19700101-000100.txt"));
    EXPECT_EQ(scoresOf(board), (std::vector<int>{10}));

    // Ten more, asked for without waiting: the first two rows leave, and
    // their replays with them, once the last board is on the disk.
    int outcomes = 0, failures = 0;
    for (int i = 0; i < 10; ++i)
        board.add(100 + i, 0, 3600 + i, ride(50), [&](bool ok, const std::string&) {
            ++outcomes;
            failures += !ok;
        });
    writer.flush();
    EXPECT_EQ(outcomes, 10);
    EXPECT_EQ(failures, 0);
    RideBoard again(folder.path, writer);
    again.load();
    EXPECT_EQ(scoresOf(again), (std::vector<int>{109, 108, 107, 106, 105, 104, 103, 102, 101, 100}));
    EXPECT_FALSE(std::filesystem::exists(folder / "best-ride-19700101-000000.txt"));
    size_t replays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        replays += entry.path().filename().string().rfind("best-ride-", 0) == 0 && entry.is_regular_file();
    EXPECT_EQ(replays, 10u);
}

struct DamagedBoard {
    const char* name;
    std::string text;
    std::vector<int> scores;  // what is read of it
    const char* says;
};

const std::string kTwoRows = "30 2026-12-24T07:55:00Z 3 -\n20 2026-12-23T10:00:00Z 1 -\n";

const DamagedBoard kDamagedBoards[] = {
    {"a byte-order mark", "\xEF\xBB\xBFlanehop-best-rides 1\n" + kTwoRows, {30, 20}, "1 line left out, the first at line 1"},
    {"a cut header", "lanehop-best-ri\n" + kTwoRows, {30, 20}, "1 line left out, the first at line 1"},
    {"no header", kTwoRows, {30, 20}, "1 line left out"},
    {"a bad row", "lanehop-best-rides 1\n30 2026-12-24T07:55:00Z 3 -\nbanana\n20 2026-12-23T10:00:00Z 1 -\n",
     {30, 20}, "1 line left out, the first at line 3"},
    {"a line past any board's size", "lanehop-best-rides 1\n" + kTwoRows + std::string(200000, 'x') + "\n", {30, 20},
     "cut at 65536 bytes"},
    {"another version's board", "lanehop-best-rides 2\n" + kTwoRows, {}, "1 line left out, the first at line 1"},
    {"empty", "", {}, "1 line left out"},
};

// A damaged board is kept aside as it was (numbered, like the save), what
// it holds is read, the good rows are written again, and one line says so.
TEST(RideBoard, ADamagedBoardIsKeptAsideAndReadAsFarAsItGoes) {
    for (const DamagedBoard& c : kDamagedBoards) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeAll(folder / "best-rides.txt.damaged", "an older damaged board\n");
        writeAll(folder / "best-rides.txt", c.text);
        engine::FileWriter writer;
        {
            LogLines log;
            RideBoard board(folder.path, writer);
            board.load();
            writer.flush();
            EXPECT_EQ(scoresOf(board), c.scores);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find("kept as " + folder / "best-rides.txt.damaged.2"), std::string::npos)
                << log.lines[0];
        }
        EXPECT_TRUE(readAll(folder / "best-rides.txt.damaged.2") == c.text) << "the board as it was, byte for byte";
        EXPECT_EQ(readAll(folder / "best-rides.txt.damaged"), "an older damaged board\n");
        LogLines quiet;
        RideBoard again(folder.path, writer);
        again.load();
        EXPECT_EQ(scoresOf(again), c.scores) << "the good rows were written again";
        EXPECT_TRUE(quiet.lines.empty());
    }
}

// A row names only a replay of the board's own pattern: a row naming the
// board, the save, a kept copy or a file outside the folder is not read,
// and no file it named goes when rows leave the board.
TEST(RideBoard, ARowNamesOnlyAReplayOfTheBoardsOwnPattern) {
    TempFolder folder;
    const char* names[] = {"best-rides.txt", "save.txt", "save.txt.damaged", "best-rides.txt.damaged",
                           "best-ride-1.txt", "best-ride-20261224-075500.txt.tmp", "best-ride-20261224-0755.txt",
                           "../outside.txt", "last-ride.txt"};
    std::string board = "lanehop-best-rides 1\n";
    // Each is a file of the folder (the board itself aside), but the one outside.
    auto isFile = [](const std::string& name) { return name != "best-rides.txt" && name.find('/') == std::string::npos; };
    for (const char* name : names) {
        if (isFile(name)) writeAll(folder / name, std::string(name) + "\n");
        board += "5 2026-12-24T07:55:00Z 3 " + std::string(name) + "\n";
    }
    writeAll(folder / "best-rides.txt", board);
    LogLines log;
    engine::FileWriter writer;
    RideBoard rides(folder.path, writer);
    rides.load();
    EXPECT_TRUE(rides.rows().empty());
    std::string error;
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(added(rides, writer, 100 + i, 0, 3600 * i, ride(50), error)) << error;
    rides.removeOrphans();
    writer.flush();
    for (const char* name : names) {
        if (isFile(name)) {
            EXPECT_EQ(readAll(folder / name), std::string(name) + "\n") << name;
        }
    }
    RideBoard again(folder.path, writer);
    again.load();
    EXPECT_EQ(again.rows().size(), 10u) << "the board is there, whole";
}

// Two rows naming one replay: the lower one leaving the board does not take
// the replay the other still names.
TEST(RideBoard, TwoRowsNamingOneReplayKeepIt) {
    TempFolder folder;
    const std::string shared = "best-ride-20261224-075500.txt";
    std::string board = "lanehop-best-rides 1\n90 2026-12-24T07:55:00Z 3 " + shared + "\n";
    for (int i = 0; i < 8; ++i) board += std::to_string(80 - i) + " 2026-12-24T08:00:00Z 3 -\n";
    board += "10 2026-12-24T09:00:00Z 3 " + shared + "\n";
    writeAll(folder / "best-rides.txt", board);
    engine::FileWriter writer;
    std::string error;
    ASSERT_TRUE(desktop::saveReplay(folder / shared, ride(77), error)) << error;
    RideBoard rides(folder.path, writer);
    rides.load();
    ASSERT_EQ(rides.rows().size(), 10u);
    ASSERT_TRUE(added(rides, writer, 50, 0, 0, Replay{}, error)) << error;
    EXPECT_EQ(rides.rows().back().score, 50) << "the row of 10 left the board";
    Replay replay;
    ASSERT_TRUE(rides.replayOf(rides.rows()[0], replay, error)) << error;
    EXPECT_EQ(replay.endFrame, 77u);
}

// Only plain files are opened, and only up to a size: a pipe as the board
// or as a replay is refused at once (never waited on), a replay past what a
// board keeps is refused, and a board that cannot be read nor kept aside (a
// folder) is never written over.
TEST(RideBoard, OnlyPlainFilesOfTheirSizeAreOpened) {
    {
        SCOPED_TRACE("a pipe as the board");
        TempFolder folder;
        ASSERT_EQ(mkfifo((folder / "best-rides.txt").c_str(), 0644), 0);
        LogLines log;
        engine::FileWriter writer;
        RideBoard board(folder.path, writer);
        board.load();
        EXPECT_TRUE(board.rows().empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("not a plain file"), std::string::npos) << log.lines[0];
        std::string error;
        ASSERT_TRUE(added(board, writer, 40, 0, 0, ride(20), error)) << error;
        struct stat info {};
        ASSERT_EQ(stat((folder / "best-rides.txt").c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << "the new best's board took the pipe's place";
    }
    {
        SCOPED_TRACE("a folder as the board");
        TempFolder folder;
        std::filesystem::create_directories(folder / "best-rides.txt/inside");
        LogLines log;
        engine::FileWriter writer;
        RideBoard board(folder.path, writer);
        board.load();
        std::string error;
        EXPECT_FALSE(added(board, writer, 40, 0, 0, ride(20), error));
        EXPECT_TRUE(std::filesystem::is_directory(folder / "best-rides.txt/inside"));
        EXPECT_EQ(scoresOf(board), (std::vector<int>{40})) << "the new best is kept for the session";
        board.removeOrphans();  // which replays are named is not known: none goes
    }
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* says;
    } replays[] = {
        {"a pipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, "not a plain file"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directories(path); }, "a folder"},
        {"past a board's size",
         [](const std::string& path) { writeAll(path, "lanehop-replay 2\nride\n" + std::string(2 << 20, '#') + "\n10 end\n"); },
         "more than the"},
    };
    for (const Case& c : replays) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeAll(folder / "best-rides.txt", "lanehop-best-rides 1\n30 2026-12-24T07:55:00Z 3 best-ride-20261224-075500.txt\n");
        c.make(folder / "best-ride-20261224-075500.txt");
        engine::FileWriter writer;
        RideBoard board(folder.path, writer);
        board.load();
        ASSERT_EQ(board.rows().size(), 1u);
        Replay replay;
        std::string error;
        EXPECT_FALSE(board.replayOf(board.rows()[0], replay, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A kill between a new best's replay and its board leaves a replay no row
// names: the next start removes it -- only files of the board's pattern
// that neither the board nor a kept damaged board names.
TEST(RideBoard, ReplaysNoRowNamesAreRemovedAtStart) {
    TempFolder folder;
    const std::string named = "best-ride-20261224-075500.txt", orphan = "best-ride-20261224-075501-2.txt",
                      inDamaged = "best-ride-20261223-100000.txt";
    writeAll(folder / "best-rides.txt", "lanehop-best-rides 1\n30 2026-12-24T07:55:00Z 3 " + named + "\n");
    writeAll(folder / "best-rides.txt.damaged", "lanehop-best-rides 1\n20 2026-12-23T10:00:00Z 3 " + inDamaged + "\nbad\n");
    for (const std::string& name : {named, orphan, inDamaged, std::string("best-ride-notes.txt"), std::string("notes.txt")})
        writeAll(folder / name, "x\n");
    engine::FileWriter writer;
    RideBoard board(folder.path, writer);
    board.load();
    board.removeOrphans();
    writer.flush();
    EXPECT_FALSE(std::filesystem::exists(folder / orphan));
    for (const std::string& name : {named, inDamaged, std::string("best-ride-notes.txt"), std::string("notes.txt")})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

}  // namespace
