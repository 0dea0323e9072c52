// Determinism is tested, not assumed: the ride's state hash after every
// frame is the same when a recorded session is played back, the recording's
// stats line says so, and the hash notices any change of the ride's state.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "backend/desktop/play_session.h"
#include "backend/desktop/run_main.h"
#include "engine/runner/director.h"
#include "ride/game_scene.h"
#include "ride/ride_state_hash.h"
#include "ride_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// The ride's hash after each frame of a headless run, 0 for frames without a ride.
struct HashedRun {
    desktop::PlaySession session;
    std::vector<uint64_t> hashes;

    desktop::GameHooks hooks() {
        desktop::GameHooks h = desktop::hooksFor(session, [] { return static_cast<engine::Application*>(new App()); });
        h.frameDone = [this] {
            session.frameDone();
            // As the session watches it: a ride fading in already runs.
            engine::Director& director = engine::Director::get();
            auto* ride = dynamic_cast<GameScene*>(director.getIncomingScene());
            if (!ride) ride = dynamic_cast<GameScene*>(director.getRunningScene());
            hashes.push_back(ride ? rideStateHash(*ride) : 0);
        };
        return h;
    }
};

int run(const desktop::RunOptions& options, const desktop::GameHooks& hooks) {
    std::FILE* out = std::tmpfile();
    int status = desktop::runHeadless(options, hooks, out);
    std::fclose(out);
    return status;
}

// The "# stats: ..." line of a recording.
std::string statsLine(const std::string& recording) {
    const std::string text = readAll(recording);
    size_t at = text.find("# stats: ");
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

TEST(RideDeterminism, APlayedBackSessionHashesTheSameAfterEveryFrame) {
    const int64_t frames = 2400;  // the home screen, then a ride of some 38 s
    TempFolder recordedDir, playedDir, files;
    desktop::RunOptions record;
    record.headless = true;
    record.frames = frames;
    record.autoplay = true;
    record.dataDir = recordedDir.path;
    record.recordFile = files / "recorded.txt";
    HashedRun recorded;
    ASSERT_EQ(run(record, recorded.hooks()), 0);

    desktop::RunOptions play;
    play.headless = true;
    play.inputFile = record.recordFile;
    play.dataDir = playedDir.path;
    play.recordFile = files / "played.txt";
    HashedRun played;
    ASSERT_EQ(run(play, played.hooks()), 0);

    ASSERT_EQ(recorded.hashes.size(), size_t(frames));
    ASSERT_EQ(played.hashes.size(), recorded.hashes.size());
    size_t rideFrames = 0;
    for (size_t i = 0; i < recorded.hashes.size(); ++i) {
        ASSERT_EQ(played.hashes[i], recorded.hashes[i]) << "the playback went another way at frame " << i + 1;
        rideFrames += recorded.hashes[i] != 0;
    }
    EXPECT_GT(rideFrames, 1000u) << "the bot should have been riding most of the run";

    const std::string stats = statsLine(record.recordFile);
    EXPECT_NE(stats.find(" over " + std::to_string(rideFrames) + " ride frames"), std::string::npos) << stats;
    EXPECT_EQ(statsLine(play.recordFile), stats);
}

class RideStateHash : public ridetest::RideTest {};

// Each change of what a frame moves or counts changes the hash.
TEST_F(RideStateHash, AnyChangeOfTheRidesStateChangesIt) {
    GameScene* ride = startRide(7);
    runner.step(5);
    Item* box = place(ride, Item::Box, {300, 400}, 1);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the distance", [ride] { ride->distance += 0.001f; }},
        {"the speed", [ride] { ride->speed += 1; }},
        {"the score", [ride] { ++ride->score; }},
        {"the coins", [ride] { ++ride->coins; }},
        {"the lane", [ride] { ride->onLaneOne = !ride->onLaneOne; }},
        {"the next pattern", [ride] { ride->nextPatternAt += 1; }},
        {"the rider's place", [ride] { ride->bike->setPositionX(ride->bike->getPositionX() + 0.5f); }},
        {"an item's place", [box] { box->setPositionY(box->getPositionY() - 0.25f); }},
        {"an item's lane", [box] { box->setTag(2); }},
        {"an item more", [ride] { place(ride, Item::Coin, {100, 100}, 2); }},
    };
    uint64_t before = rideStateHash(*ride);
    EXPECT_EQ(rideStateHash(*ride), before) << "the same state hashes the same";
    for (const Change& c : changes) {
        c.apply();
        uint64_t after = rideStateHash(*ride);
        EXPECT_NE(after, before) << c.what;
        before = after;
    }
}

TEST(RideStateHashFold, TheOrderOfTheFramesCounts) {
    uint64_t ab = foldStateHash(foldStateHash(kStateHashStart, 1), 2);
    uint64_t ba = foldStateHash(foldStateHash(kStateHashStart, 2), 1);
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, foldStateHash(foldStateHash(kStateHashStart, 1), 2));
}

}  // namespace
