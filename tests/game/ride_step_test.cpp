// The ride's frame step, its controls and its score, frame by frame on the
// headless runner's virtual clock (1/60 s a frame).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/saved_keys.h"
#include "engine/input/touch.h"
#include "ride/vehicle_catalogue.h"
#include "ride_fixture.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using ridetest::pictureOf;
using ridetest::store;

// The one vehicle that doubles every coin, found in the catalogue.
constexpr int coinDoubler() {
    // The first vehicle whose flag is set wins, so the result is unambiguous only while the
    // catalogue has a single coin doubler.
    for (const Vehicle& v : kVehicles)
        if (v.doublesCoins) return v.type;
    // No doubler in the catalogue gives -1, which the coin test would then save as the chosen
    // vehicle.
    return -1;
}
// Worked out at compile time, so the catalogue has to stay usable in constant expressions.
constexpr int kCoinDoubler = coinDoubler();

class RideStepTest : public ridetest::RideTest {
protected:
    // Titles are the track's children at z -5.
    static int titlesOnTrack(GameScene* ride) {
        // Each comparison adds 0 or 1. Nothing else on the track may use z -5, or it would be
        // counted as a title.
        int titles = 0;
        for (const auto& child : ride->trackLayer->getChildren()) titles += child->getLocalZOrder() == -5;
        return titles;
    }
    // Hands the touch straight to the ride without running a frame, so a test can look at the
    // state right after it. The result tells whether the ride took the touch.
    bool touch(GameScene* ride, Vec2 at) {
        engine::RefPtr<engine::Touch> t(engine::Touch::create(7, at));
        return ride->touchBegan(t.get(), nullptr);
    }
};

TEST_F(RideStepTest, SpeedClimbsTowardsEighteenAsOneMinusPointNineEightToTheN) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    float distance = 0;
    for (int n = 1; n <= 110; ++n) {
        runner.step(1);
        const double expected = 18 * (1 - std::pow(0.98, n));
        ASSERT_NEAR(ride->speed, expected, 1e-4 * expected) << n;
        // Summed in float, frame by frame like the ride's own total, so that rounding builds up
        // the same way and the tight comparison holds.
        distance += ride->speed;
        ASSERT_FLOAT_EQ(ride->distance, distance) << n;
    }
}

// The target is 18 plus score / 20, the bonus stopping at 10: score 1 gives 18.05, 100 gives 23,
// 200 gives 28, and 450, whose twentieth is 22.5, still gives 28.
TEST_F(RideStepTest, ScoreBonusIsATwentiethCappedAtTen) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    struct Case { int score; float target; };
    for (Case c : {Case{1, 18.05f}, Case{100, 23}, Case{200, 28}, Case{450, 28}}) {
        // The score is written directly instead of being earned, so one ride can serve all four
        // cases with one frame each.
        ride->score = c.score;
        ride->speed = c.target;  // at its target the speed stays put
        runner.step(1);
        EXPECT_NEAR(ride->speed, c.target, 1e-4) << c.score;
    }
}

TEST_F(RideStepTest, FirstPatternComesOnTheFrameTheDistancePassesThreeThousand) {
    GameScene* ride = startRide(11);
    // The check runs before each step, so the loop ends right after the first frame that takes the
    // distance above 3000. Until then no item may exist and the threshold must not have moved.
    while (ride->distance <= 3000) {
        ASSERT_TRUE(ride->items.empty());
        ASSERT_EQ(ride->nextPatternAt, 3000);
        runner.step(1);
    }
    // Placed at 1000 and moved the same frame; or an across pattern declined.
    if (ride->items.empty()) {
        // A declined pattern must leave the threshold where it was, so that the next frames try
        // again.
        EXPECT_EQ(ride->nextPatternAt, 3000);
    } else {
        // Exact equality is meant: the item starts at 1000 and has lost this frame's speed once,
        // by the same float subtraction as here.
        EXPECT_EQ(ride->items.front()->getPositionX(), 1000 - ride->speed);
    }
    // Gives a declined pattern up to 60 further frames to be replaced by one that places items.
    // The threshold may move on only once something has been placed.
    for (int frame = 0; frame < 60 && ride->items.empty(); ++frame) runner.step(1);
    EXPECT_FALSE(ride->items.empty());
    EXPECT_GT(ride->nextPatternAt, 3000);
}

TEST_F(RideStepTest, CountersShowScoreAndCoinsEveryFrame) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    // Both values are set behind the ride's back, so the labels can be right only if the frame
    // step itself writes them, not just the code that earns points or coins.
    ride->score = 17;
    ride->coins = 4;
    runner.step(1);
    EXPECT_EQ(ride->scoreLabel->getString(), "17");
    EXPECT_EQ(ride->coinLabel->getString(), "4");
}

// The coin count keeps its place beside the icon: as its digits grow it
// grows rightwards, never over the icon, and a long count is scaled down
// to stay on the screen; a short one keeps its size.
TEST_F(RideStepTest, CoinCountGrowsRightOfItsIconAndStaysOnScreen) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    // The label's position must stay exactly this for every count. Together with the fixed left
    // edge checked below, that means the text is anchored on its left and grows only to the right.
    const engine::Vec2 placed = ride->coinLabel->getPosition();
    const float iconRight = ride->coinIcon->getPositionX() + ride->coinIcon->getContentSize().width / 2;
    for (int coins : {0, 7, 42, 150, 1234, 99999}) {
        ride->coins = coins;
        runner.step(1);
        const engine::Rect box = ride->coinLabel->getBoundingBox();
        EXPECT_EQ(ride->coinLabel->getPosition(), placed) << coins;
        EXPECT_NEAR(box.minX(), iconRight + 5, 0.01) << coins;
        // The screen is 640 wide and the text must stop 8 short of its edge, at 632. The extra
        // 0.01 allows for float rounding in the scaled box.
        EXPECT_LE(box.maxX(), 640 - 8 + 0.01) << coins;
        // Only the one-digit counts, 0 and 7, are held to full size; longer ones may be scaled
        // down to fit.
        if (coins < 10) {
            EXPECT_EQ(ride->coinLabel->getScale(), 1.0f) << coins;
        }
    }
}

TEST_F(RideStepTest, ItemsTakeTheirLaneDepthEveryFrameAndLeavePastMinusThousand) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    standStill(ride);
    // The references keep both items alive after the ride has dropped them, so that the parent of
    // the removed one can still be read.
    engine::RefPtr<Item> near(place(ride, Item::RoadBlock, {500, 23}, 1));
    // One frame at 0.98 takes it from -999.5 to -1000.48, just past the limit of -1000, so it must
    // leave in this very step.
    engine::RefPtr<Item> gone(place(ride, Item::RoadBlock, {-999.5f, 23}, 2));
    // A deliberately wrong depth: the frame step has to overwrite it with 4, the depth of lane 1.
    near->setLocalZOrder(77);
    ride->speed = 1;  // eases to 0.98 this frame
    runner.step(1);
    EXPECT_EQ(near->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(near->getPositionX(), 500 - 0.98f);
    EXPECT_EQ(gone->getParent(), nullptr);
    ASSERT_EQ(ride->items.size(), 1u);
    EXPECT_EQ(ride->items[0], near);
}

// The list is walked from its end and the first hit ends the ride, so the box crashes and the bin
// under the same rider is never heard. The crash also sets the base speed to 0, changes the easing
// to 2 and hides the shadow.
TEST_F(RideStepTest, TwoObstaclesInOneFrameCrashOnceOnTheLaterOne) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    standStill(ride);
    place(ride, Item::TrashBin, {0, 0}, 1);
    place(ride, Item::Box, {0, 0}, 1);  // later in the list: tested first
    runner.step(1);
    EXPECT_FALSE(ride->isAlive);
    EXPECT_EQ(plays("Box_death.mp3"), 1);
    EXPECT_EQ(plays("Trash_death.mp3"), 0);
    EXPECT_EQ(ride->baseSpeed, 0);
    EXPECT_EQ(ride->speedEasing, 2.0f);
    EXPECT_EQ(ride->speed, 0);
    EXPECT_FALSE(ride->bikeShadow->isVisible());
    // The bin still lies on the rider's spot for these 30 frames; a dead rider must not be tested
    // against it again.
    runner.step(30);
    EXPECT_EQ(plays("Trash_death.mp3"), 0);
}

// Each obstacle type has its own crash sound. The car has two and draws one of them, so the test
// accepts either name.
TEST_F(RideStepTest, CrashSilencesEverythingElseThenPlaysItsTypesSound) {
    struct Case { int type; std::vector<std::string> sounds; };
    const Case cases[] = {{Item::Box, {"Box_death.mp3"}}, {Item::Car, {"Death_car.mp3", "Car_death.mp3"}},
                          {Item::RoadBlock, {"Block_death.mp3"}}, {Item::TrashBin, {"Trash_death.mp3"}},
                          {Item::Hole, {"Hole_death.mp3"}}};
    for (const Case& c : cases) {
        GameScene* ride = startRide(c.type + 1);
        withoutPatterns(ride);
        standStill(ride);
        runner.step(1);
        place(ride, c.type, {0, 0}, 1);
        runner.step(1);
        ASSERT_FALSE(ride->isAlive) << c.type;
        // Only the crash sound is left playing: the music was stopped first.
        ASSERT_EQ(audio().sounds().size(), 1u) << c.type;
        // Reading the first entry is valid only because the size was asserted to be 1 just before.
        const std::string playing = audio().sounds().begin()->second.file;
        EXPECT_NE(std::find(c.sounds.begin(), c.sounds.end(), playing), c.sounds.end()) << playing;
    }
}

TEST_F(RideStepTest, FlungRiderLandsAtTheKerbAndTheItemReacts) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    standStill(ride);
    engine::RefPtr<Item> box(place(ride, Item::Box, {0, 0}, 1));
    runner.step(1);
    ASSERT_FALSE(ride->isAlive);
    // 36 frames are 0.6 s, longer than the box's 0.4 s flight, so both the rider and the box are
    // at rest when they are read.
    runner.step(36);
    EXPECT_EQ(ride->bike->getPosition(), Vec2(250, 580));
    EXPECT_NEAR(ride->bike->getRotation(), 10, 1e-3);
    // The landing spot is drawn: x is 350 plus 0 to 99, hence 350 to 449, and y is 580 less 0 to
    // 199, hence 381 to 580.
    EXPECT_GE(box->getPositionX(), 350);
    EXPECT_LE(box->getPositionX(), 449);
    EXPECT_GE(box->getPositionY(), 381);
    EXPECT_LE(box->getPositionY(), 580);
    EXPECT_NEAR(box->getRotation(), 30, 1e-3);
}

TEST_F(RideStepTest, HoleSwallowsTheRiderAndFlipsItsCap) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    standStill(ride);
    engine::RefPtr<Item> hole(place(ride, Item::Hole, {0, 0}, 1));
    runner.step(1);
    ASSERT_FALSE(ride->isAlive);
    // On the crash frame itself the rider still shows; it disappears one frame later. Checking
    // both frames pins the order.
    EXPECT_TRUE(ride->bike->isVisible());
    runner.step(1);
    EXPECT_FALSE(ride->bike->isVisible());
    EXPECT_GT(hole->getTopPart()->getNumberOfRunningActions(), 0);
}

TEST_F(RideStepTest, SeveralCoinsInOneFrameAreAllTakenAndFlyToTheIcon) {
    for (int vehicle : {0, kCoinDoubler}) {
        // The vehicle has to be saved before the ride starts for the ride to use it.
        store().setIntegerForKey(keys::SELECT, vehicle);
        GameScene* ride = startRide(1);
        withoutPatterns(ride);
        standStill(ride);
        // In lane 1 the coins to take carry tag 2.
        std::vector<engine::RefPtr<Item>> row;
        for (int i = 0; i < 3; ++i) row.emplace_back(place(ride, Item::Coin, {0, 0}, 2));
        engine::RefPtr<Item> other(place(ride, Item::Coin, {0, 0}, 1));  // drawn in this lane's twin: left alone
        runner.step(1);
        EXPECT_TRUE(ride->isAlive);
        // The doubling changes only what is added to the count: three coins give 3 with vehicle 0
        // and 6 with the doubler, while the sound plays three times for both.
        EXPECT_EQ(ride->coins, vehicle == kCoinDoubler ? 6 : 3) << vehicle;
        EXPECT_EQ(plays("Coin.mp3"), 3);
        ASSERT_EQ(ride->items.size(), 1u);
        EXPECT_EQ(ride->items[0], other);
        // A taken coin leaves the item list at once, so it can't be taken twice, but stays on the
        // track layer for its flight to the icon.
        for (const auto& coin : row) EXPECT_EQ(coin->getParent(), ride->trackLayer);
        // 72 frames are the full 1.2 s. The held references let the positions be read even after a
        // coin has been removed from its parent.
        runner.step(72);  // 0.5 s wait and 0.7 s flight
        for (const auto& coin : row) EXPECT_EQ(coin->getPosition(), Vec2(100, 630));
        EXPECT_EQ(row[0]->getParent(), nullptr);  // faded out at 1.2 s and gone
    }
}

// The lane tag decides before the boxes do. The rider is put inside a block of the other lane in
// both lanes, and the last block, with the matching tag, shows that the same spot does hit when
// the lane is right.
TEST_F(RideStepTest, ObstacleInTheOtherLaneNeverHitsEvenWhenItsBoxHoldsTheRider) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    standStill(ride);
    place(ride, Item::RoadBlock, {0, 0}, 2);
    runner.step(20);
    EXPECT_TRUE(ride->isAlive);
    touch(ride, {100, 500});  // to lane 2
    // Lane 2 lies 70 higher, and the move is done at once, without a frame in between.
    ASSERT_EQ(ride->bike->getPosition(), Vec2(0, 70));
    place(ride, Item::RoadBlock, {0, 70}, 1);
    // The first block still lies at height 0 with tag 2, now the rider's lane, so these 20 frames
    // also show that it doesn't reach a rider standing at 70.
    runner.step(20);
    EXPECT_TRUE(ride->isAlive);
    place(ride, Item::RoadBlock, {0, 70}, 2);
    runner.step(1);
    EXPECT_FALSE(ride->isAlive);
}

TEST_F(RideStepTest, JumpClearsAnObstacleAndLandingOnItHits) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    standStill(ride);
    ASSERT_TRUE(touch(ride, {500, 500}));
    // The block goes in only when the rider is already above it; placed earlier, it would hit on
    // the ground or on the way up. The assertion below checks that 8 frames are enough.
    runner.step(8);
    Item* block = place(ride, Item::RoadBlock, {0, 0}, 1);
    const float top = block->getBoundingBox().maxY();
    ASSERT_GT(ride->bike->getPositionY(), top);
    int frames = 0;
    // The limit of 60 frames makes a missed hit fail the test instead of looping forever.
    while (ride->isAlive && frames < 60) {
        runner.step(1);
        ++frames;
        if (ride->isAlive) {
            // While the ride goes on, the rider must be above the block's top, so the crash can
            // come neither too late nor too early.
            ASSERT_GT(ride->bike->getPositionY(), top) << frames;
        }
    }
    EXPECT_FALSE(ride->isAlive);
    EXPECT_LE(ride->bike->getPositionY(), top);
    // The jump takes 36 frames and 8 are gone, which leaves 28. The hit must come within those.
    EXPECT_LT(frames, 36 - 8 + 1);  // down before the jump's end
}

TEST_F(RideStepTest, TouchOnTheMiddleLineJumpsAndJustLeftOfItChangesLane) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    // 320 is the exact middle of the 640-wide screen and belongs to the jump side. No frame runs
    // after the touch, so the actions counted below are those it has just started.
    EXPECT_TRUE(touch(ride, {320, 500}));
    EXPECT_EQ(plays("Jump.mp3"), 1);
    EXPECT_TRUE(ride->onLaneOne);
    EXPECT_EQ(ride->bike->getNumberOfRunningActions(), 2);        // the jump and its tilts
    EXPECT_EQ(ride->bikeShadow->getNumberOfRunningActions(), 2);  // fade and shrink
    // A jump in progress doesn't block a lane change: this touch is taken while the first one's
    // actions are still running.
    EXPECT_TRUE(touch(ride, {319.9f, 500}));
    EXPECT_FALSE(ride->onLaneOne);
    EXPECT_EQ(plays("Change_lane.mp3"), 1);
}

TEST_F(RideStepTest, SecondJumpTouchDuringAJumpPlaysNothingAndIsStillTaken) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    runner.tap({480, 300});
    runner.step(5);
    ASSERT_EQ(plays("Jump.mp3"), 1);
    // The count is remembered so that a second jump laid over the first one would show up as extra
    // actions.
    const int running = ride->bike->getNumberOfRunningActions();
    EXPECT_TRUE(touch(ride, {480, 300}));
    EXPECT_EQ(plays("Jump.mp3"), 1);
    EXPECT_EQ(ride->bike->getNumberOfRunningActions(), running);
    // 5 and 31 frames make up the 36 of a jump at base speed 18. From then on a jump touch must
    // work again.
    runner.step(31);  // the first jump is over
    EXPECT_EQ(ride->bike->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(touch(ride, {480, 300}));
    EXPECT_EQ(plays("Jump.mp3"), 2);
}

// Only the base speed is changed and the ride's actual speed is still 0, so the length depends on
// the base speed alone. At 18 a jump takes 0.6 s, 36 frames; at 27.5 and at 40 it takes 24, so it
// gets no shorter at the top.
TEST_F(RideStepTest, JumpLengthFollowsTheTimingTable) {
    struct Case { float baseSpeed; int frames; };  // f x 0.5 s, ending on the frame it is reached
    for (Case c : {Case{18, 36}, Case{20.5f, 32}, Case{23.5f, 27}, Case{27.5f, 24}, Case{40, 24}}) {
        GameScene* ride = startRide(1);
        withoutPatterns(ride);
        ride->baseSpeed = c.baseSpeed;
        touch(ride, {480, 300});
        // Stops one frame short, where the jump must still be running, then takes the last one.
        // The two checks together fix the length to the frame.
        runner.step(c.frames - 1);
        EXPECT_GT(ride->bike->getNumberOfRunningActions(), 0) << c.baseSpeed;
        runner.step(1);
        EXPECT_EQ(ride->bike->getNumberOfRunningActions(), 0) << c.baseSpeed;
        // Landing must put everything back: height and tilt at 0, the shadow opaque again and at
        // its resting scale of 0.3. A remainder would add up over many jumps.
        EXPECT_NEAR(ride->bike->getPositionY(), 0, 1e-3);
        EXPECT_NEAR(ride->bike->getRotation(), 0, 1e-3);
        EXPECT_EQ(ride->bikeShadow->getOpacity(), 255);
        EXPECT_FLOAT_EQ(ride->bikeShadow->getScale(), 0.3f);
    }
}

TEST_F(RideStepTest, ShadowFadesAndShrinksToTheTopOfTheJump) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    touch(ride, {480, 300});
    // Frame 18 is halfway through the 36-frame jump, where the rider is highest, at 200, and the
    // shadow faintest and smallest.
    runner.step(18);  // f x 0.25 = 0.3 s
    EXPECT_EQ(ride->bikeShadow->getOpacity(), 100);
    EXPECT_NEAR(ride->bikeShadow->getScale(), 0.1f, 1e-4);
    EXPECT_NEAR(ride->bike->getPositionY(), 200, 1e-2);
}

TEST_F(RideStepTest, LaneChangeDuringAJumpLandsInTheNewLane) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    runner.tap({480, 300});
    runner.step(10);
    tap({100, 300});
    EXPECT_FALSE(ride->onLaneOne);
    // The depth changes with the touch, not at the landing, so the rider is sorted into the new
    // lane while still in the air.
    EXPECT_EQ(ride->bike->getLocalZOrder(), 3);
    // Longer than the 26 frames left of the jump, so the rider has landed. The descent must end at
    // the new lane's height of 70, not at the 0 it started from.
    runner.step(40);
    EXPECT_NEAR(ride->bike->getPositionY(), 70, 1e-3);
    EXPECT_EQ(ride->bikeShadow->getPosition(), Vec2(0, 70));
}

TEST_F(RideStepTest, LaneChangesAlternateStrictly) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    // Depth 3 goes with lane 2 and 5 with lane 1. Items of lane 1 are at 4, so a rider in lane 2
    // is drawn behind them and one in lane 1 in front.
    const int expectedZ[] = {3, 5, 3};
    for (int i = 0; i < 3; ++i) {
        touch(ride, {10, 10});
        EXPECT_EQ(ride->bike->getLocalZOrder(), expectedZ[i]);
    }
    EXPECT_FALSE(ride->onLaneOne);
    EXPECT_EQ(ride->bike->getPosition(), Vec2(0, 70));
    EXPECT_EQ(ride->bikeShadow->getPosition(), Vec2(0, 70));
}

TEST_F(RideStepTest, TouchesAfterTheCrashAreRefused) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    standStill(ride);
    place(ride, Item::RoadBlock, {0, 0}, 1);
    runner.step(1);
    ASSERT_FALSE(ride->isAlive);
    // Forgets the crash's own sound, so that anything heard afterwards could come only from the
    // two refused touches.
    audio().clearEvents();
    EXPECT_FALSE(touch(ride, {100, 300}));
    EXPECT_FALSE(touch(ride, {500, 300}));
    EXPECT_TRUE(ride->onLaneOne);
    EXPECT_TRUE(audio().playedFiles().empty());
}

TEST_F(RideStepTest, ScoreStaysZeroForTwoSecondsThenCountsEachSecondAndFreezesAtTheCrash) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    // One frame short of two seconds the score is still 0; frame 120 brings the first point and
    // frame 180 the second.
    runner.step(119);
    EXPECT_EQ(ride->score, 0);
    runner.step(1);
    EXPECT_EQ(ride->score, 1);
    EXPECT_EQ(ride->scoreLabel->getString(), "1");
    runner.step(59);
    EXPECT_EQ(ride->score, 1);
    runner.step(1);
    EXPECT_EQ(ride->score, 2);
    standStill(ride);
    place(ride, Item::RoadBlock, {0, 0}, 1);
    runner.step(1);
    ASSERT_FALSE(ride->isAlive);
    runner.step(23);  // up to the hand-over to the results
    EXPECT_EQ(ride->score, 2);
    EXPECT_EQ(ride->scoreLabel->getString(), "2");
}

TEST_F(RideStepTest, FirstTitleComesAtThirtyExactly) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    // The first point takes 120 frames and each further one 60, so 120 + 28 * 60 = 1800 frames
    // give 29 points.
    runner.step(120 + 28 * 60);  // score 29
    EXPECT_EQ(ride->score, 29);
    EXPECT_EQ(titlesOnTrack(ride), 0);
    runner.step(60);
    EXPECT_EQ(ride->score, 30);
    EXPECT_EQ(titlesOnTrack(ride), 1);
}

TEST_F(RideStepTest, TenTitlesByThreeHundredAndRainSoundAtFiveAndEveryTwenty) {
    GameScene* ride = startRide(1);
    std::vector<int> titleScores, rainScores;
    int titles = 0, rains = 0;
    for (int s = 1; s <= 320; ++s) {
        // Counts points directly, without running frames. As no time passes, no title slides away,
        // and a change in the number of titles marks exactly the score that brought one.
        ride->_counterScore();
        if (titlesOnTrack(ride) != titles) titleScores.push_back(ride->score);
        if (plays("Rain.mp3") != rains) rainScores.push_back(ride->score);
        titles = titlesOnTrack(ride);
        rains = plays("Rain.mp3");
    }
    EXPECT_EQ(titleScores, (std::vector<int>{30, 40, 55, 70, 85, 100, 150, 200, 250, 300}));
    // The sound comes once at 5, which is no multiple of 20, then at 20, 40 and so on up to 320:
    // 17 times in all.
    std::vector<int> expectedRain = {5};
    for (int s = 20; s <= 320; s += 20) expectedRain.push_back(s);
    EXPECT_EQ(rainScores, expectedRain);
}

TEST_F(RideStepTest, TitleSlidesToTheRiderSaysItsWordAndLeaves) {
    const char* voices[] = {"Awesome.mp3", "Groovy.mp3", "Striking.mp3", "Smashing.mp3"};
    for (int n = 1; n <= 4; ++n) {
        GameScene* ride = startRide(1);
        withoutPatterns(ride);
        ride->_createTitle(n);
        ASSERT_EQ(titlesOnTrack(ride), 1);
        // The newest child is the title. Holding it keeps it alive after it has left the track, so
        // its last position can still be read.
        engine::RefPtr<engine::Node> title(ride->trackLayer->getChildren().back());
        auto* picture = static_cast<engine::Sprite*>(title.get());
        EXPECT_EQ(pictureOf(picture), "text" + std::to_string(n) + ".png");
        ASSERT_EQ(title->getChildren().size(), 1u);
        auto* tail = static_cast<engine::Sprite*>(title->getChildren()[0].get());
        EXPECT_EQ(pictureOf(tail), "text_tail" + std::to_string(n) + ".png");
        // The tail trails 60 points past the picture's right edge, at half its height.
        EXPECT_EQ(tail->getPosition(), Vec2(picture->getContentSize().width + 60, picture->getContentSize().height / 2));
        EXPECT_EQ(title->getPosition(), Vec2(1150, 200));
        // 45 frames, 0.75 s, bring it 1000 points from the right to the rider, where the voice is
        // heard.
        runner.step(45);
        EXPECT_EQ(title->getPosition(), Vec2(150, 200));
        EXPECT_EQ(plays(voices[n - 1]), 1);
        // After 149 frames it is still on the track, and on frame 150, at 2.5 s, it is gone. The
        // exact count guards against both an early removal and a title left behind.
        runner.step(104);
        EXPECT_NE(title->getParent(), nullptr);
        runner.step(1);
        EXPECT_EQ(title->getParent(), nullptr);
        EXPECT_EQ(title->getPosition(), Vec2(-850, 200));
    }
}

TEST_F(RideStepTest, TitlesOutsideOneToFourShowNothing) {
    GameScene* ride = startRide(1);
    // The number of children is taken before the calls, so that a stray node of any depth would
    // show, not only one counted as a title.
    const size_t children = ride->trackLayer->getChildren().size();
    ride->_createTitle(0);
    ride->_createTitle(5);
    runner.step(60);
    EXPECT_EQ(titlesOnTrack(ride), 0);
    EXPECT_LE(ride->trackLayer->getChildren().size(), children + 12);  // only trail marks came
    for (const char* voice : {"Awesome.mp3", "Groovy.mp3", "Striking.mp3", "Smashing.mp3"}) EXPECT_EQ(plays(voice), 0);
}

// The weather's draws, replayed: the rain's parity test and x only on a
// rainy ride, then the trash test and, when it is 9, the piece's y and scale.
TEST_F(RideStepTest, WeatherTakesItsDrawsInOrderAndRainOnlyOnRainyRides) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    standStill(ride);
    ride->update(0);  // the first frame wraps the city's first tile, which draws for the sky
    // A raindrop falls 30 units a frame at 50 degrees: about 19.28 to the left and 22.98 down.
    const float c50 = std::cos(50 * 3.14159265358979f / 180), s50 = std::sin(50 * 3.14159265358979f / 180);
    int drops = 0, pieces = 0;
    for (bool rainy : {false, true}) {
        ride->isRainy = rainy;
        for (long seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(seed);
            srand48(seed);
            // The draws must be taken in the same order and under the same conditions as in the
            // ride. On a dry ride the && skips the parity draw altogether, just as the frame step
            // has to.
            const bool rains = rainy && lrand48() % 2 == 0;
            const float rainX = rains ? float(lrand48() % 1280) : 0;
            const bool throws = lrand48() % 10 == 9;
            // The draw of 0 to 1135 becomes a height from -567 to 568, and the scale below runs
            // from 0.16 to 0.46.
            const float trashY = throws ? float(lrand48() % 1136) - 568 + 1 : 0;
            const float scale = throws ? float(lrand48() % 31 + 1) / 100 + 0.15f : 0;
            // The draw that must come next once the weather is done. If the frame step took one
            // draw more or fewer, the generator would be elsewhere and this value would not match.
            const long next = lrand48();
            // Drops and pieces of earlier seeds are removed so that the sizes below count only
            // what this one frame spawned.
            ride->fallingRain.clear();
            ride->flyingTrash.clear();
            srand48(seed);
            ride->update(0);
            EXPECT_EQ(lrand48(), next);  // no other draw was taken
            ASSERT_EQ(ride->fallingRain.size(), rains ? 1u : 0u);
            ASSERT_EQ(ride->flyingTrash.size(), throws ? 1u : 0u);
            if (rains) {
                engine::Sprite* drop = ride->fallingRain[0].get();
                ++drops;
                EXPECT_TRUE(drop->isVisible());
                EXPECT_NEAR(drop->getPositionX(), rainX - c50 * 30, 1e-3);  // spawned, then the frame's fall
                EXPECT_NEAR(drop->getPositionY(), 1136 + drop->getContentSize().height / 2 + 10 - s50 * 30, 1e-3);
            }
            if (throws) {
                engine::Sprite* piece = ride->flyingTrash[0].get();
                ++pieces;
                EXPECT_TRUE(piece->isVisible());
                EXPECT_FLOAT_EQ(piece->getScale(), scale);
                // It enters from beyond the right edge and flies left and upwards. Its step is 60
                // times its scale, so smaller pieces are slower: 9.6 units at scale 0.16, 27.6 at
                // 0.46.
                EXPECT_NEAR(piece->getPositionX(), 640 + piece->getContentSize().width / 2 + 10 - c50 * scale * 60, 1e-3);
                EXPECT_NEAR(piece->getPositionY(), trashY + s50 * scale * 60, 1e-3);
            }
        }
    }
    // Without these two checks the test could pass although no seed had ever brought a drop or a
    // piece.
    EXPECT_GT(drops, 0);
    EXPECT_GT(pieces, 0);
}

// Each strip moves by its share of the speed; a tile past its limit goes
// behind the last one by its strip's step (the road's step is the grass's
// 568.5, not its 635 spacing). A tile just short of the limit stays.
TEST_F(RideStepTest, StripsMoveByTheirShareAndWrapBehindTheLastTile) {
    using Strip = std::function<std::vector<engine::Node*>(GameScene*)>;
    // Turns the strips' lists, whatever their element type, into plain pointers that can be
    // compared by identity after the wrap. They own nothing; the ride must stay alive while they
    // are used.
    auto nodes = [](const auto& list) {
        std::vector<engine::Node*> out;
        for (const auto& n : list) out.push_back(n.get());
        return out;
    };
    struct Case {
        const char* name;
        Strip strip;
        float share;
        // A function instead of a number, since the grass and road limits depend on the tile's
        // width.
        std::function<float(engine::Node*)> limit;
        float step;
    };
    const Case cases[] = {
        {"grass", [&](GameScene* r) { return nodes(r->grassTiles); }, 1, [](engine::Node* n) { return -n->getContentSize().width / 2; }, 568.5f},
        {"road", [&](GameScene* r) { return nodes(r->roadTiles); }, 1, [](engine::Node* n) { return -n->getContentSize().width / 2 - 100; }, 568.5f},
        {"houses", [&](GameScene* r) { return nodes(r->houses); }, 0.3f, [](engine::Node*) { return -300.0f; }, 280},
        {"city", [&](GameScene* r) { return nodes(r->cityTiles); }, 0.05f, [](engine::Node*) { return -300.0f; }, 780},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene* ride = startRide(1);
        withoutPatterns(ride);
        ride->baseSpeed = 0;
        ride->speed = 10;
        // With a target of 0, a speed of 10 eases to 9.8 before anything moves. The houses then
        // move 2.94 and the city 0.49.
        const float speed = 10 + (0 - 10.0f) / 50;  // this frame's eased speed
        const float moved = speed * c.share;
        std::vector<engine::Node*> before = c.strip(ride);
        engine::Node* passing = before[0];
        engine::Node* staying = before[1];
        // Placed so that this frame's move takes one tile half a unit past its limit and leaves
        // the next half a unit short of it.
        passing->setPositionX(c.limit(passing) + moved - 0.5f);
        staying->setPositionX(c.limit(staying) + moved + 0.5f);
        // Where the last tile will be after this frame's move; the wrapped tile is set one step
        // behind that, not behind its old place.
        const float lastX = before.back()->getPositionX() - moved;
        ride->update(0);
        const std::vector<engine::Node*> after = c.strip(ride);
        ASSERT_EQ(after.size(), before.size());
        // The wrapped tile must also move to the end of the list, which stays ordered from left to
        // right.
        EXPECT_EQ(after.front(), staying);
        EXPECT_NEAR(staying->getPositionX(), c.limit(staying) + 0.5f, 1e-3);
        EXPECT_EQ(after.back(), passing);
        EXPECT_NEAR(passing->getPositionX(), lastX + c.step, 1e-3);
    }
}

// A city tile's wrap brings clouds into an empty sky on an even draw (count,
// then per cloud x, y, scale), else a fore bush when none is there.
TEST_F(RideStepTest, CityWrapBringsCloudsOrAForeBushFromItsDraws) {
    int cloudy = 0, bushy = 0;
    for (long seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        GameScene* ride = startRide(1);
        withoutPatterns(ride);
        standStill(ride);  // nothing moves: the spawns stay where they were put
        ride->isRainy = false;
        // Already half a unit past the city's limit of -300, so the tile wraps in the next frame
        // although nothing moves.
        ride->cityTiles[0]->setPositionX(-300.5f);
        srand48(seed);
        // The trash test comes before the wrap and takes two more draws when it succeeds. They are
        // thrown away here only to keep the replay in step.
        if (lrand48() % 10 == 9) lrand48(), lrand48();  // a trash piece
        struct Cloud { float x, y, scale; };
        std::vector<Cloud> clouds;
        int bush = -1;
        const float cloudWidth = ridetest::sizeOf("cloud.png").width;
        if (lrand48() % 2 == 0) {
            // One to three clouds. Each takes x, y and scale in this order, in separate
            // statements, so that the replay's draws can't be swapped.
            const long count = 1 + lrand48() % 3;
            for (long k = 0; k < count; ++k) {
                const float x = 640 + cloudWidth / 2 + 10 + float(lrand48() % 50);
                const float y = 1136 - 300 + float(lrand48() % 50) - 24;
                // With the offsets, x starts 10 to 59 past the point where the cloud is just
                // hidden, y lies between 812 and 861, and the scale between 0.5 and 1.0.
                clouds.push_back({x, y, float(lrand48() % 6) / 10 + 0.5f});
            }
        } else {
            bush = int(lrand48() % 3);
        }
        const long next = lrand48();
        srand48(seed);
        ride->update(0);
        EXPECT_EQ(lrand48(), next);
        ASSERT_EQ(ride->clouds.size(), clouds.size());
        for (size_t k = 0; k < clouds.size(); ++k) {
            engine::Sprite* cloud = ride->clouds[k].get();
            // Clouds hang on the ride itself, whereas the fore bush below belongs to the game
            // layer.
            EXPECT_EQ(cloud->getParent(), ride);
            EXPECT_EQ(cloud->getPosition(), Vec2(clouds[k].x, clouds[k].y));
            EXPECT_FLOAT_EQ(cloud->getScale(), clouds[k].scale);
        }
        ASSERT_EQ(ride->foreBushes.size(), bush < 0 ? 0u : 1u);
        if (bush >= 0) {
            engine::Sprite* fore = ride->foreBushes[0].get();
            EXPECT_EQ(pictureOf(fore), "fore_bush" + std::to_string(bush) + ".png");
            EXPECT_EQ(fore->getParent(), ride->gameLayer);
            EXPECT_EQ(fore->getPosition(), Vec2(600, -fore->getContentSize().height / 2 - 100));
        }
        cloudy += !clouds.empty();
        bushy += bush >= 0;
    }
    // Makes sure that the twelve seeds covered both outcomes of the draw.
    EXPECT_GT(cloudy, 0);
    EXPECT_GT(bushy, 0);
}

// After the weather's draws, the car's crash takes one draw for its sound
// (even: "Death_car.mp3") and the box two for its fly-off spot, x first.
TEST_F(RideStepTest, CrashDrawsPickTheCarsSoundAndTheBoxsLandingSpot) {
    int evenSounds = 0, oddSounds = 0;
    for (long seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        for (int type : {Item::Car, Item::Box}) {
            GameScene* ride = startRide(1);
            withoutPatterns(ride);
            standStill(ride);
            ride->isRainy = false;
            ride->update(0);  // past the first frame's city wrap and its draws
            engine::RefPtr<Item> item(place(ride, type, {0, 0}, 1));
            srand48(seed);
            if (lrand48() % 10 == 9) lrand48(), lrand48();
            // The two initialisers run from left to right, so these are the first and second draws
            // after the weather's. The car uses only the first.
            const long first = lrand48(), second = lrand48();
            srand48(seed);
            ride->update(0);
            ASSERT_FALSE(ride->isAlive);
            if (type == Item::Car) {
                EXPECT_EQ(plays("Death_car.mp3"), first % 2 == 0 ? 1 : 0);
                EXPECT_EQ(plays("Car_death.mp3"), first % 2 == 1 ? 1 : 0);
                (first % 2 == 0 ? evenSounds : oddSounds) += 1;
            } else {
                runner.step(24);  // the 0.4 s flight
                // Draws ending in 37 of 100 and 120 of 200, for example, put the box at (387,
                // 460).
                EXPECT_EQ(item->getPosition(), Vec2(350 + float(first % 100), 580 - float(second % 200)));
            }
        }
    }
    // Both of the car's sounds must have come up among the five seeds, or one side of the choice
    // would go untested.
    EXPECT_GT(evenSounds, 0);
    EXPECT_GT(oddSounds, 0);
}

}  // namespace
