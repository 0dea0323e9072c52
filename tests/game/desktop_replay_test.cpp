// Replays: the file format read and written, and a scripted session that,
// recorded and played back, ends in the same saved game and the same picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "backend/desktop/play_session.h"
#include "backend/rides/replay.h"
#include "backend/desktop/run_main.h"
#include "tests/support/temp_folder.h"

using namespace lanehop;
using namespace desktop;

namespace {

using engine::InputEvent;
using Kind = engine::InputEvent::Kind;

// Checks the text form of a replay in both directions, then a whole recorded run against its
// playback. The first tests write or hand-type small files and parse them, and a table of
// malformed files pins the message and the line it names. The last test feeds scripted input to a
// headless run through the bot hook while it records, then plays the file in an empty data folder
// with no bot. The saved game, the last picture and the summary line of both runs must then agree.
TEST(DesktopReplay, WrittenEventsReadBackExactly) {
    TempFolder folder;
    std::string path = folder / "r.txt";
    // The values are picked to break a lossy format: 1e-7 and 320.123456 would be rounded by a
    // print with few decimals, one x is negative, and one touch id is far above the usual 0. Two
    // events share frame 2, so their order within a frame has to survive as well. Frames must not
    // go down, as the reader refuses that.
    const std::vector<desktop::ReplayEvent> events = {
        {1, InputEvent::touch(Kind::TouchBegan, 0, {320.123456f, 180.5f})},
        {2, InputEvent::touch(Kind::TouchMoved, 0, {1e-7f, 1135.99f})},
        {2, InputEvent::keyPress(engine::Key::PadA)},
        {9, InputEvent::touch(Kind::TouchEnded, 1048576, {-3.25f, 0})},
        {12, InputEvent::keyPress(engine::Key::Space)},
    };
    {
        // The inner scope destroys the writer before the file is read back. The 40 given to
        // finish() lies well past the last event at frame 12, so the end frame read below cannot
        // have been taken from that event.
        desktop::ReplayWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, {"KEY_MONEY = 1234", "DEFAULT = false"}, error)) << error;
        for (const auto& e : events) writer.add(e.frame, e.event);
        ASSERT_TRUE(writer.finish(40, error)) << error;
    }
    desktop::Replay replay;
    std::string error;
    ASSERT_TRUE(desktop::readReplay(path, replay, error)) << error;
    EXPECT_EQ(replay.savedState, (std::vector<std::string>{"KEY_MONEY = 1234", "DEFAULT = false"}));
    EXPECT_EQ(replay.endFrame, 40u);
    // A fatal check, because the loop below indexes both lists with the same i and would run past
    // the end of a shorter one.
    ASSERT_EQ(replay.events.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const InputEvent &a = events[i].event, &b = replay.events[i].event;
        EXPECT_EQ(replay.events[i].frame, events[i].frame);
        EXPECT_EQ(a.kind, b.kind);
        // The fields compared depend on the kind: a key press carries a key, a touch carries an id
        // and a position.
        if (a.kind == Kind::KeyPressed) {
            EXPECT_EQ(a.key, b.key);
        } else {
            EXPECT_EQ(a.touchId, b.touchId);
            EXPECT_EQ(a.at.x, b.at.x);  // bit for bit: a replay must put the finger where it was
            EXPECT_EQ(a.at.y, b.at.y);
        }
    }
}

TEST(DesktopReplay, HandWrittenFileWithCommentsAndBlankLines) {
    TempFolder folder;
    std::string path = folder / "r.txt";
    // One file holds the liberties a person may take: a comment ahead of the header line, a blank
    // line after it, a comment between entries, one line ending in a carriage return and no end
    // line.
    writeAll(path, "# my replay\nlanehop-replay 1\n\nsave KEY_BEST = 9\n# tap play\n30 began 7 320 180\n31 ended 7 320 180\r\n"
                   "50 key enter\n");
    desktop::Replay replay;
    std::string error;
    ASSERT_TRUE(desktop::readReplay(path, replay, error)) << error;
    EXPECT_EQ(replay.savedState, std::vector<std::string>{"KEY_BEST = 9"});
    ASSERT_EQ(replay.events.size(), 3u);
    EXPECT_EQ(replay.events[1].event.kind, Kind::TouchEnded);
    EXPECT_EQ(replay.events[1].event.touchId, 7);
    EXPECT_EQ(replay.events[2].event.key, engine::Key::Enter);
    // Without an end line the end frame stays 0. A written "0 end" is still an end line, as the
    // table below shows by refusing an event after it, so the number alone does not tell the two
    // apart.
    EXPECT_EQ(replay.endFrame, 0u);
}

// One malformed file and a piece of the message it must give. The piece is searched for, not
// compared whole, so a row may stop early, as "expected began" does.
struct BadFile {
    const char* text;
    const char* says;  // after "FILE:LINE: "
};

const BadFile kBadFiles[] = {
    {"10 key left\n", ":1: expected the first line 'lanehop-replay 1'"},
    {"lanehop-replay 1\n10 key jump\n", ":2: unknown key 'jump'"},
    {"lanehop-replay 1\n10 began 0 320\n", ":2: expected began"},
    {"lanehop-replay 1\n10 began 0 32x0 10\n", ":2: expected began"},
    {"lanehop-replay 1\n10 began -1 1 1\n", ":2: expected began"},
    {"lanehop-replay 1\n10 wiggle 0 1 1\n", ":2: expected began"},
    {"lanehop-replay 1\nten key left\n", ":2: expected a frame number"},
    {"lanehop-replay 1\n0 key left\n", ":2: events start at frame 1"},
    {"lanehop-replay 1\n10 key left\n9 key left\n", ":3: frame 9 comes after frame 10"},
    {"lanehop-replay 1\n10 end\n11 key left\n", ":3: event after the end line"},
    {"lanehop-replay 1\n10 key left\nsave A = 1\n", ":3: saved state after the first event"},
    {"lanehop-replay 1\nride\n", ":2: 'ride' needs the first line 'lanehop-replay 2'"},
    {"lanehop-replay 1\nrandom 1 2 3\n", ":2: 'random 1 2 3' needs the first line 'lanehop-replay 2'"},
    {"lanehop-replay 2\nrandom 1 2\n", ":2: expected random A B C, each 0 to 65535"},
    {"lanehop-replay 2\nrandom 1 2 65536\n", ":2: expected random A B C"},
    {"lanehop-replay 2\nrandom 1 -2 3\n", ":2: expected random A B C"},
    {"lanehop-replay 2\nrandom 1 2 3 4\n", ":2: expected random A B C"},
    {"lanehop-replay 2\n5 key left\nride\n", ":3: 'ride' after the first event"},
    {"lanehop-replay 1\ntoken abc\n", ":2: 'token abc' needs the first line 'lanehop-replay 2'"},
    {"lanehop-replay 2\ntoken a b\n", ":2: expected one token T"},
    {"lanehop-replay 2\ntoken a/b\n", ":2: expected one token T"},
    {"lanehop-replay 2\ntoken a\ntoken b\n", ":3: expected one token T"},
    {"lanehop-replay 2\n5 key left\ntoken a\n", ":3: 'token a' after the first event"},
    {"lanehop-replay 3\n", ":1: expected the first line 'lanehop-replay 1' or 'lanehop-replay 2'"},
    // Untrusted numbers: nothing wraps, nothing is not a number.
    {"lanehop-replay 1\n10 began 4294967296 1 1\n", ":2: expected began"},
    {"lanehop-replay 1\n10 began 2147483648 1 1\n", ":2: expected began"},
    {"lanehop-replay 1\n9223372036854775808 end\n", ":2: expected a frame number"},
    {"lanehop-replay 1\n18446744073709551617 key left\n", ":2: expected a frame number"},
    {"lanehop-replay 1\n10 began 0 nan 1\n", ":2: expected began"},
    {"lanehop-replay 1\n10 began 0 1 -inf\n", ":2: expected began"},
    {"lanehop-replay 1\n10 began 0 1e39 1\n", ":2: expected began"},
    {"lanehop-replay 1\n10 began 0 0x10 1\n", ":2: expected began"},
    {"lanehop-replay 1\n0 end\n11 key left\n", ":3: event after the end line"},
    {"lanehop-replay 1\n0 end\nsave A = 1\n", ":3: saved state after the first event"},
    // Bytes a terminal would act on are shown, not sent.
    {"lanehop-replay 1\n10 key \x1b[2J\x07\n", ":2: unknown key '\\x1b[2J\\x07'"},
    // The saved game passes the store's own checks.
    {"lanehop-replay 1\nsave KEY_MONEY = 1e9\n", ":2: saved game: the value is not true, false or a 32-bit integer"},
    {"lanehop-replay 1\nsave KEY_\x01MONEY = 5\n", ":2: saved game: a key is printable"},
    {"lanehop-replay 1\nsave KEY_MONEY\n", ":2: saved game: expected KEY = VALUE"},
};

// A ride's token line (the ride server's) reads back and is written again
// where it was; a ride without one is written as before.
TEST(DesktopReplay, ATokenLineReadsAndWritesBack) {
    // Laid out just as replayText() writes it, comment line included, because the result is
    // compared with it byte for byte. A change to the order or wording of the written form has to
    // be made here too.
    const std::string text =
        "lanehop-replay 2\nride\nrandom 1 2 3\ntoken 0f1e.a9-B_c\n# saved game at the start\nsave KEY_MONEY = 5\n"
        "7 began 1 160 568\n9 end\n";
    desktop::Replay replay;
    std::string error;
    ASSERT_TRUE(desktop::readReplayText(text, "ride", replay, error)) << error;
    EXPECT_EQ(replay.token, "0f1e.a9-B_c");
    EXPECT_EQ(desktop::replayText(replay), text);
    // With an empty token the whole line must go, not just its value, and what remains must still
    // parse.
    replay.token.clear();
    const std::string without = desktop::replayText(replay);
    EXPECT_EQ(without.find("token"), std::string::npos);
    desktop::Replay again;
    ASSERT_TRUE(desktop::readReplayText(without, "ride", again, error)) << error;
    // Only "7 began" counts as an event; the "9 end" line does not.
    EXPECT_EQ(again.events.size(), 1u);
    EXPECT_TRUE(again.token.empty());
}

// A line has a bound, so a file of one endless line (--input /dev/zero) is
// turned down at once instead of read into memory.
TEST(DesktopReplay, ALineBeyondTheBoundIsTurnedDownAtOnce) {
    TempFolder folder;
    const std::string path = folder / "long.txt";
    // The second line is 5002 bytes long, over the bound of 4096. It is a comment, so the bound
    // holds even for lines whose content is ignored.
    writeAll(path, "lanehop-replay 1\n# " + std::string(5000, 'x') + "\n");
    // A file too large to be a replay is not read at all (sparse: nothing is written).
    const std::string huge = folder / "huge.txt";
    writeAll(huge, "lanehop-replay 1\n");
    // 65 << 20 is 65 MB, just over the limit of 64. The file grows by zero bytes without a
    // newline, so the size has to be checked before any line is read, or the message would be the
    // one about a long line.
    std::filesystem::resize_file(huge, 65 << 20);
    const struct {
        std::string path, says;
    } cases[] = {{path, path + ":2: a line longer than 4096 bytes"},
                 {"/dev/zero", "/dev/zero:1: a line longer than 4096 bytes"},
                 {huge, huge + ": larger than 64 MB, not a replay"},
                 {folder.path, folder.path + ": cannot read it: Is a directory"}};
    for (const auto& c : cases) {
        desktop::Replay replay;
        std::string error;
        EXPECT_FALSE(desktop::readReplay(c.path, replay, error));
        EXPECT_EQ(error, c.says);
    }
}

TEST(DesktopReplay, BadFilesNameTheLineAndTheFault) {
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(c.text);
        TempFolder folder;
        std::string path = folder / "bad.txt";
        writeAll(path, c.text);
        desktop::Replay replay;
        std::string error;
        ASSERT_FALSE(desktop::readReplay(path, replay, error));
        // rfind() with position 0 can match only at the start, so this asks whether the message
        // begins with the path.
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The message has to be plain printable ASCII, 32 to 126, even where it quotes bad input.
        // The byte is unsigned because a signed char would turn values from 128 up into negative
        // ones.
        for (unsigned char byte : error) ASSERT_TRUE(byte >= ' ' && byte < 127) << error;
    }
    desktop::Replay replay;
    std::string error;
    EXPECT_FALSE(desktop::readReplay("/nonexistent/replay.txt", replay, error));
    EXPECT_NE(error.find("cannot read it"), std::string::npos) << error;
}

// The session to record: the play button, keys in the ride (lane, jump), a
// touch of the player's own, then the results screen.
struct ScriptStep {
    // Counted from 1, as the hook in Scripted adds one before it looks for a step.
    uint64_t frame;
    InputEvent event;
};
// Nothing steers after frame 330, so the ride must end by itself before the recording stops at
// frame 900; the recording test asserts that it did. Each touch that begins also ends, under the
// same id.
const ScriptStep kScript[] = {
    {70, InputEvent::touch(Kind::TouchBegan, 0, {320, 180})},
    {71, InputEvent::touch(Kind::TouchEnded, 0, {320, 180})},
    {200, InputEvent::keyPress(engine::Key::Left)},
    {240, InputEvent::keyPress(engine::Key::Space)},
    {300, InputEvent::touch(Kind::TouchBegan, 0, {100, 700})},
    {302, InputEvent::touch(Kind::TouchEnded, 0, {100, 700})},
    {330, InputEvent::keyPress(engine::Key::D)},
};

// The bot hook keeps a pointer to this object, so it must stay in place and outlive the run. Use a
// new one for each run, since the frame count is not set back.
struct Scripted {
    PlaySession session;
    uint64_t frame = 0;
    desktop::GameHooks hooks() {
        desktop::GameHooks h = desktop::hooksFor(session, [] { return static_cast<engine::Application*>(new App()); });
        // Relies on being called once per frame: the first call is frame 1. Steps that share a
        // frame all go out, in table order.
        h.botInput = [this](std::vector<InputEvent>& out) {
            ++frame;
            for (const ScriptStep& s : kScript)
                if (s.frame == frame) out.push_back(s.event);
        };
        return h;
    }
};

// The summary line a run printed.
std::string runAndSummarise(const desktop::RunOptions& options, const desktop::GameHooks& hooks, int& status) {
    // An unnamed temporary file that vanishes when closed. The run writes to it, and the rewind
    // lets the same handle read it from the start.
    std::FILE* out = std::tmpfile();
    status = desktop::runHeadless(options, hooks, out);
    std::rewind(out);
    char line[4096] = {};
    // If the run printed nothing, the result is an empty string. Only the first line is taken,
    // with its newline.
    if (!std::fgets(line, sizeof line, out)) line[0] = 0;
    std::fclose(out);
    return line;
}

TEST(DesktopReplay, RecordedSessionPlaysBackToTheSameSaveAndPicture) {
    const uint64_t frames = 900;
    TempFolder recordedDir, playedDir, files;
    // A player who has played before: the replay must carry this start along.
    const std::string startSave = "DEFAULT = false\nKEY_MONEY = 4321\nKEY_BEST = 7\nKEY_STATE = 2\n";
    writeAll(recordedDir / "save.txt", startSave);

    desktop::RunOptions record;
    record.headless = true;
    record.frames = int64_t(frames);
    record.dataDir = recordedDir.path;
    record.recordFile = files / "session.txt";
    record.autoplay = true;  // the script comes in as the bot's input
    record.screenshots = {{frames, files / "recorded.png"}};
    Scripted scripted;
    int status = -1;
    std::string recordedSummary = runAndSummarise(record, scripted.hooks(), status);
    ASSERT_EQ(status, 0);
    // Fatal, because two runs in which nothing happened would also match and prove nothing.
    ASSERT_EQ(scripted.session.rides(), 1) << "the script should have started one ride";
    ASSERT_EQ(scripted.session.scores().size(), 1u) << "... which should have ended";

    desktop::RunOptions play;
    play.headless = true;
    play.dataDir = playedDir.path;  // an empty folder: the replay lays down its own start
    // No frame count is set for this run; the equal summaries below show that it still covers 900
    // frames.
    play.inputFile = record.recordFile;
    play.screenshots = {{frames, files / "played.png"}};
    // A fresh session with no bot hook added, so the script cannot reach this run except through
    // the file.
    PlaySession plain;
    std::string playedSummary =
        runAndSummarise(play, desktop::hooksFor(plain, [] { return static_cast<engine::Application*>(new App()); }),
                        status);
    ASSERT_EQ(status, 0);

    std::string recordedSave = readAll(recordedDir / "save.txt");
    // If the save had not changed, the equality below would show no more than that the start was
    // copied.
    EXPECT_NE(recordedSave, startSave) << "the session should have changed the saved game";
    EXPECT_EQ(readAll(playedDir / "save.txt"), recordedSave);
    std::string recordedPicture = readAll(files / "recorded.png"), playedPicture = readAll(files / "played.png");
    // Two empty strings would compare equal, so the picture must exist before the comparison means
    // anything.
    ASSERT_FALSE(recordedPicture.empty());
    // Compared inside EXPECT_TRUE so that a failure prints the short text and not the bytes of two
    // PNG files.
    EXPECT_TRUE(playedPicture == recordedPicture) << "the final screenshots differ";
    EXPECT_EQ(playedSummary, recordedSummary);
    EXPECT_NE(recordedSummary.find("\"frames\":900,\"rides\":1,"), std::string::npos) << recordedSummary;
}

}  // namespace
