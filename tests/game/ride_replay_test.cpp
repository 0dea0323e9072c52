// Ride replays: every ride the game plays is kept as a replay that starts at
// the ride (its saved game, its random state, its touches), and playing that
// replay rides the same ride again: the same score, coins and crash frame,
// and a byte-identical replay of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "backend/desktop/play_session.h"
#include "backend/rides/random_source.h"
#include "backend/rides/replay.h"
#include "backend/rides/ride_board.h"
#include "backend/desktop/run_main.h"
#include "backend/headless/recording_audio_device.h"
#include "engine/audio/audio_device.h"
#include "engine/files/file_writer.h"
#include "engine/runner/director.h"
#include "ride/game_scene.h"
#include "tests/support/temp_folder.h"

namespace {

// What a ride came to, watched from outside after every frame.
struct RideOutcome {
    uint64_t madeAt = 0;   // the frame the ride first ran in
    uint64_t crashAt = 0;  // the frame it crashed in
    int score = -1, coins = -1;
    bool rainy = false, hole = false;
};

// Watches one ride of a run (the first, the second, ...; or, for
// kFirstIntoAHole, the first that ends in a hole) and keeps a copy of its
// replay file as soon as it is written (the bot rides on).
constexpr int kFirstIntoAHole = 0;

struct WatchedRide {
    desktop::PlaySession session;
    int wanted;
    int watching = 0;  // the number of the ride watched
    std::string lastRideFile, keptCopy;
    uint64_t frame = 0;
    int holeSoundsBefore = 0;
    RideOutcome outcome;
    bool ended = false;

    WatchedRide(uint32_t botSeed, int rideNumber) : session(botSeed), wanted(rideNumber) {}

    desktop::GameHooks hooks() {
        desktop::GameHooks h = desktop::hooksFor(session, [] { return static_cast<engine::Application*>(new lanehop::App()); });
        h.frameDone = [this] {
            session.frameDone();
            watch();
        };
        return h;
    }

    static int holeSounds() {
        auto* audio = dynamic_cast<backend::RecordingAudioDevice*>(&engine::audioDevice());
        return audio ? audio->countPlays("Hole_death.mp3") : 0;
    }

    void watch() {
        ++frame;
        engine::Director& director = engine::Director::get();
        auto* ride = dynamic_cast<lanehop::GameScene*>(director.getIncomingScene());
        if (!ride) ride = dynamic_cast<lanehop::GameScene*>(director.getRunningScene());
        if (!ride || (wanted != kFirstIntoAHole && session.rides() != wanted)) {
            keepReplayOnceWritten();
            return;
        }
        // A ride that ended elsewhere than in a hole: the next one is watched.
        if (wanted == kFirstIntoAHole && !ended && outcome.crashAt != 0 && !outcome.hole && session.rides() != watching)
            outcome = RideOutcome{};
        if (outcome.madeAt == 0) {
            watching = session.rides();
            outcome.madeAt = frame;
            outcome.rainy = ride->isRainy;
            holeSoundsBefore = holeSounds();
            engine::FileWriter::get().flush();      // the earlier ride's replay, written off the main thread,
            std::filesystem::remove(lastRideFile);  // is on the disk: it goes
        }
        if (outcome.crashAt == 0 && !ride->isAlive) {
            outcome.crashAt = frame;
            outcome.score = ride->score;
            outcome.coins = ride->coins;
            outcome.hole = holeSounds() > holeSoundsBefore;
        }
        keepReplayOnceWritten();
    }

    // The replay is written off the main thread: it may land some frames
    // after the ride's end, or (a replay that stops at that end) only as the
    // run ends, which the test checks again.
    void keepReplayOnceWritten() {
        if (ended || outcome.crashAt == 0 || !std::filesystem::exists(lastRideFile)) return;
        if (wanted == kFirstIntoAHole && !outcome.hole) return;
        ended = true;
        std::filesystem::copy_file(lastRideFile, keptCopy);
    }
};

int runQuietly(const desktop::RunOptions& options, const desktop::GameHooks& hooks) {
    std::FILE* out = std::tmpfile();
    int status = desktop::runHeadless(options, hooks, out);
    std::fclose(out);
    return status;
}

// How the ride to play back is made.
enum class Made {
    ByTheBot,     // the bot's ride number rideNumber
    IntoAHole,    // the first of the bot's rides that ends in a hole
    RainySetUp,   // a ride replay written here, its random state set so that it rains
};

struct RideCase {
    const char* name;
    int vehicle;
    int ambience;      // "KEY_STATE" before the ride
    uint32_t botSeed;  // the bot's own choices
    int rideNumber;    // of the bot's session: later rides start from a random state further on
    Made made;
};

// Every vehicle, a ride that ends in a hole, and a rainy one.
const RideCase kRides[] = {
    {"cart", 0, 0, 1, 1, Made::ByTheBot},          {"vehicle 1", 1, 1, 2, 1, Made::ByTheBot},
    {"vehicle 2", 2, 2, 3, 1, Made::ByTheBot},     {"vehicle 3", 3, 3, 4, 1, Made::ByTheBot},
    {"vehicle 4", 4, 4, 5, 1, Made::ByTheBot},     {"vehicle 5", 5, 0, 6, 1, Made::ByTheBot},
    {"vehicle 6", 6, 1, 7, 1, Made::ByTheBot},     {"vehicle 7", 7, 2, 8, 1, Made::ByTheBot},
    {"vehicle 8", 8, 3, 9, 1, Made::ByTheBot},     {"vehicle 9", 9, 4, 10, 1, Made::ByTheBot},
    {"vehicle 10", 10, 0, 11, 1, Made::ByTheBot},  {"vehicle 11", 11, 1, 12, 1, Made::ByTheBot},
    {"coin doubler", 12, 2, 13, 1, Made::ByTheBot}, {"into a hole", 8, 3, 9, 4, Made::IntoAHole},
    {"rainy", 3, 1, 1, 1, Made::RainySetUp},
};

// The random state whose next lrand48 draw is `draw` (0 .. 2^31 - 1): the
// generator's step X' = (a X + c) mod 2^48, its draw the top 31 bits of X',
// taken back one step. As three 16-bit words, low word first.
desktop::RandomState stateBeforeDraw(uint32_t draw) {
    const uint64_t mask = (uint64_t(1) << 48) - 1, a = 0x5DEECE66DULL, c = 0xB;
    uint64_t inverse = a;  // of a, mod 2^64 (a is odd), by Newton's steps
    for (int i = 0; i < 6; ++i) inverse *= 2 - a * inverse;
    const uint64_t next = uint64_t(draw) << 17;
    const uint64_t state = ((next - c) * inverse) & mask;
    return {uint16_t(state), uint16_t(state >> 16), uint16_t(state >> 32)};
}

// A ride replay of a ride with no touches, from `state`, that stops a while
// after any crash has played out.
std::string setUpRide(const RideCase& c, const desktop::RandomState& state) {
    const std::string vehicle = std::to_string(c.vehicle);
    return "lanehop-replay 2\nride\nrandom " + std::to_string(state[0]) + " " + std::to_string(state[1]) + " " +
           std::to_string(state[2]) + "\nsave DEFAULT = false\nsave KEY_MONEY = 50\nsave KEY_SELECT = " + vehicle +
           "\nsave KEY_UNLOCK_" + vehicle + " = true\nsave KEY_STATE = " + std::to_string(c.ambience) +
           "\n14000 end\n";
}

class RideReplay : public ::testing::TestWithParam<RideCase> {};

TEST_P(RideReplay, PlaysBackToTheSameEnd) {
    const RideCase& c = GetParam();
    TempFolder recorded, played, files;
    writeAll(recorded / "save.txt", "DEFAULT = false\nKEY_MONEY = 50\nKEY_SELECT = " + std::to_string(c.vehicle) +
                                        "\nKEY_UNLOCK_" + std::to_string(c.vehicle) +
                                        " = true\nKEY_STATE = " + std::to_string(c.ambience) + "\n");
    desktop::RunOptions record;
    record.headless = true;
    record.autoplay = c.made != Made::RainySetUp;
    record.frames = 14000 * c.rideNumber;  // the bot tires by a score of 199
    record.dataDir = recorded.path;
    if (c.made == Made::RainySetUp) {
        // The ride's first draw decides the rain (in any street but the first): an odd one rains.
        writeAll(files / "set-up.txt", setUpRide(c, stateBeforeDraw(1)));
        record.inputFile = files / "set-up.txt";
        record.frames = -1;  // as long as the replay
    }
    WatchedRide original(c.botSeed, c.made == Made::IntoAHole ? kFirstIntoAHole : c.rideNumber);
    original.lastRideFile = recorded / "last-ride.txt";
    original.keptCopy = files / "ride.txt";
    ASSERT_EQ(runQuietly(record, original.hooks()), 0);
    original.keepReplayOnceWritten();
    ASSERT_TRUE(original.ended) << "the ride should have ended and been kept";

    desktop::Replay replay;
    std::string error;
    ASSERT_TRUE(desktop::readReplay(original.keptCopy, replay, error)) << error;
    EXPECT_TRUE(replay.startsAtRide);
    EXPECT_EQ(replay.endFrame, original.outcome.crashAt - original.outcome.madeAt + 1 + (original.outcome.hole ? 42 : 24))
        << "the replay ends with the ride, when the crash has played out";

    desktop::RunOptions play;
    play.headless = true;
    play.inputFile = original.keptCopy;
    play.dataDir = played.path;
    WatchedRide again(1, 1);
    again.lastRideFile = played / "last-ride.txt";
    again.keptCopy = files / "again.txt";
    ASSERT_EQ(runQuietly(play, again.hooks()), 0);
    again.keepReplayOnceWritten();
    ASSERT_TRUE(again.ended);

    const RideOutcome &a = original.outcome, &b = again.outcome;
    EXPECT_EQ(b.score, a.score);
    EXPECT_EQ(b.coins, a.coins);
    EXPECT_EQ(b.crashAt - b.madeAt, a.crashAt - a.madeAt);
    EXPECT_EQ(b.rainy, a.rainy);
    EXPECT_EQ(b.hole, a.hole);
    if (c.made == Made::RainySetUp) {
        EXPECT_TRUE(a.rainy);
    }
    if (c.made == Made::IntoAHole) {
        EXPECT_TRUE(a.hole);
    }
    EXPECT_EQ(readAll(again.keptCopy), readAll(original.keptCopy));
}

// The results screen's new bests reach the board with their ride's replay
// (the bot's session: 150, then four lower scores).
TEST(RideReplayBoard, ANewBestGoesOnTheBoardWithItsReplay) {
    TempFolder recorded, played;
    desktop::RunOptions record;
    record.headless = true;
    record.autoplay = true;
    record.frames = 40000;
    record.dataDir = recorded.path;
    desktop::PlaySession session;
    ASSERT_EQ(runQuietly(record, desktop::hooksFor(session, [] {
                             return static_cast<engine::Application*>(new lanehop::App());
                         })),
              0);
    ASSERT_GE(session.scores().size(), 2u);
    engine::FileWriter writer;
    desktop::RideBoard board(recorded.path, writer);
    board.load();
    ASSERT_EQ(board.rows().size(), 1u) << "only the first ride was a new best";
    EXPECT_EQ(board.rows()[0].score, session.scores()[0]);
    EXPECT_EQ(board.rows()[0].vehicle, 0);

    desktop::RunOptions play;
    play.headless = true;
    play.inputFile = board.path(board.rows()[0].replayFile);
    play.dataDir = played.path;
    WatchedRide again(1, 1);
    again.lastRideFile = played / "last-ride.txt";
    again.keptCopy = played / "again.txt";
    ASSERT_EQ(runQuietly(play, again.hooks()), 0);
    EXPECT_EQ(again.outcome.score, board.rows()[0].score);
}

INSTANTIATE_TEST_SUITE_P(Rides, RideReplay, ::testing::ValuesIn(kRides), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
