// The autoplay bot: it gets through the screens by itself and really
// dodges -- ten rides with a score above 60 on average. Logic only: nothing
// is drawn but the game's own crash captures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "app/app.h"
#include "backend/bot/autoplay.h"
#include "backend/rides/ride_log.h"
#include "backend/bot/ride_pilot.h"
#include "backend/headless/headless_runner.h"
#include "engine/runner/director.h"
#include "engine/runner/runner.h"

using namespace lanehop;
using namespace desktop;

namespace {

using engine::InputEvent;

void deliver(const std::vector<InputEvent>& events) {
    engine::EventDispatcher& touches = engine::Director::get().getEventDispatcher();
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::TouchBegan) touches.touchBegan(e.touchId, e.at);
        if (e.kind == InputEvent::Kind::TouchMoved) touches.touchMoved(e.touchId, e.at);
        if (e.kind == InputEvent::Kind::TouchEnded) touches.touchEnded(e.touchId, e.at);
    }
}

TEST(DesktopAutoplay, TenRidesAverageAboveSixty) {
    unsigned short seed[3] = {0x1234, 0x5678, 0x9abc};  // the game's draws, fixed for the test
    seed48(seed);
    backend::HeadlessRunner runner;
    runner.launch([] { return new App(); });
    Autoplay bot(7);
    RideLog rides;
    std::vector<InputEvent> touches;
    // Ten rides of 60 s and their menus fit well inside this; a bot that
    // gets stuck on a screen runs out of it.
    const int maxFrames = 10 * 60 * 60 * 4;
    int frame = 0;
    for (; frame < maxFrames && rides.scores().size() < 10; ++frame) {
        touches.clear();
        engine::Director& director = runner.runner().engine().director();
        bot.think(director, touches);
        deliver(touches);
        runner.step(1);
        rides.watch(director);
    }
    const std::vector<int>& scores = rides.scores();
    ASSERT_EQ(scores.size(), 10u) << "rides begun: " << rides.rides() << " in " << frame << " frames";
    double average = std::accumulate(scores.begin(), scores.end(), 0.0) / scores.size();
    std::string all;
    for (int s : scores) all += std::to_string(s) + " ";
    std::printf("autoplay scores: %s(average %.1f, %d frames)\n", all.c_str(), average, frame);
    EXPECT_GT(average, 60.0) << all;
}

// The pilot on a made-up track: one obstacle ahead in the rider's lane.
pilot::Situation trackWith(engine::Rect box, bool inLaneOne) {
    pilot::Situation s;
    s.riderX = 0;
    s.onLaneOne = true;
    s.speed = 20;
    s.things.push_back({box, inLaneOne, false});
    return s;
}

TEST(DesktopAutoplay, PilotChangesLaneBeforeAnObstacleInItsLane) {
    // 200 points ahead at 20 a frame: a hit in ten frames unless it moves.
    pilot::Situation s = trackWith(engine::Rect(200, -30, 60, 60), true);
    EXPECT_EQ(pilot::decide(s), pilot::Move::Lane);
}

TEST(DesktopAutoplay, PilotLeavesAnObstacleInTheOtherLaneAlone) {
    pilot::Situation s = trackWith(engine::Rect(200, -30, 60, 60), false);
    EXPECT_EQ(pilot::decide(s), pilot::Move::None);
}

TEST(DesktopAutoplay, PilotJumpsWhenBothLanesAreBlocked) {
    pilot::Situation s = trackWith(engine::Rect(200, -30, 60, 60), true);
    s.things.push_back({engine::Rect(200, 40, 60, 60), false, false});
    // Too early to clear it: it waits, then jumps once a jump lands beyond it.
    bool jumped = false;
    for (int frame = 0; frame < 12 && !jumped; ++frame) {
        pilot::Move move = pilot::decide(s);
        ASSERT_NE(move, pilot::Move::Lane) << "the other lane is blocked too";
        jumped = move == pilot::Move::Jump || move == pilot::Move::LaneAndJump;
        for (pilot::Thing& t : s.things) t.box.origin.x -= s.speed;
    }
    EXPECT_TRUE(jumped);
}

TEST(DesktopAutoplay, JumpRisesToTwoHundredAndComesBack) {
    EXPECT_EQ(pilot::jumpHeight(0, 36), 0);
    EXPECT_FLOAT_EQ(pilot::jumpHeight(18, 36), 200);
    EXPECT_EQ(pilot::jumpHeight(36, 36), 0);
    EXPECT_LT(pilot::jumpHeight(3, 36), pilot::jumpHeight(9, 36));
}

}  // namespace
