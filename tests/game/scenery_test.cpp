// Street scenery: random houses, the vehicle's trail marks, the pools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/saved_keys.h"
#include "ride_fixture.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using ridetest::pictureOf;
using ridetest::store;

class SceneryTest : public ridetest::RideTest {};

TEST_F(SceneryTest, HouseStacksThreeStoreysWithAWindowAtTheTopOfEach) {
    store().setIntegerForKey(keys::STATE, 2);
    GameScene* ride = startRide(1);
    // The generator is seeded twice with the same value: once to note the six numbers, once so
    // that _createHouse draws the same ones. Starting the ride has to come first, as it may use up
    // draws itself.
    srand48(99);
    std::vector<int> draws;
    // Storey and window alternate, from the ground up: `draws[2 * s]` is the storey's picture and
    // `draws[2 * s + 1]` its window's. The middle storey therefore uses draws 2 and 3, with ranges
    // 4 and 7.
    const int ranges[] = {4, 7, 4, 7, 3, 6};
    for (int range : ranges) draws.push_back(int(lrand48() % range) + 1);
    srand48(99);
    // The house has no parent here, so the RefPtr holds it until the test ends.
    engine::RefPtr<engine::Node> house(ride->_createHouse());

    const char* storeys[] = {"ground", "floor", "roof"};
    const char* windows[] = {"win_ground", "win", "win_roof"};
    ASSERT_EQ(house->getChildren().size(), 3u);
    // Storeys are anchored at their bottom edge, so each one starts at the summed heights of those
    // below. With heights of 100 and 80, the roof would sit at 180.
    float y = 0;
    for (size_t s = 0; s < 3; ++s) {
        auto* storey = static_cast<engine::Sprite*>(house->getChildren()[s].get());
        EXPECT_EQ(pictureOf(storey), std::string(storeys[s]) + std::to_string(draws[2 * s]) + ".png");
        EXPECT_EQ(storey->getAnchorPoint(), Vec2(0.5f, 0));
        EXPECT_EQ(storey->getPosition(), Vec2(0, y));
        EXPECT_EQ(storey->getColor(), engine::Color3B(253, 212, 212));
        ASSERT_EQ(storey->getChildren().size(), 1u);
        auto* window = static_cast<engine::Sprite*>(storey->getChildren()[0].get());
        EXPECT_EQ(pictureOf(window), std::string(windows[s]) + std::to_string(draws[2 * s + 1]) + ".png");
        const engine::Size size = storey->getContentSize();
        // The window's centre lies half its own height below the storey's top, so the top edges
        // meet: in a storey 200 high, a window 40 high is centred at 180.
        EXPECT_EQ(window->getPosition(), Vec2(size.width / 2, size.height - window->getContentSize().height / 2));
        EXPECT_EQ(window->getColor(), engine::Color3B(253, 212, 212));
        y += size.height;
    }
}

TEST_F(SceneryTest, HousesDifferFromOneAnother) {
    GameScene* ride = startRide(3);
    int differing = 0;
    // Each house is compared with its neighbour by the joined picture names of its storeys;
    // windows are left out.
    for (size_t i = 1; i < ride->houses.size(); ++i) {
        std::string a, b;
        for (const auto& part : ride->houses[i - 1]->getChildren()) a += pictureOf(static_cast<engine::Sprite*>(part.get()));
        for (const auto& part : ride->houses[i]->getChildren()) b += pictureOf(static_cast<engine::Sprite*>(part.get()));
        differing += a != b;
    }
    // Chance may make some neighbours alike, so at least 21 differing pairs are enough. That also
    // takes at least 22 houses.
    EXPECT_GT(differing, 20);
}

// One row of the table: the marks a vehicle lays at once, in the order in which they enter
// `trails`, and the wait until the next set. The picture is given as a prefix because a number may
// follow it.
struct TrailCase {
    int vehicle;
    std::vector<Vec2> offsets;
    std::string picturePrefix;
    int framesBetween;  // 0.05 s is 3 frames, 0.12 s ends on the 8th, 0 the next frame
};

class TrailTest : public ridetest::RideTest, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(TrailTest, EachVehicleLaysItsMarksUnderTheRider) {
    const TrailCase c = GetParam();
    // The choice has to be stored before the ride starts, because the set-up already lays marks
    // for it.
    store().setIntegerForKey(keys::SELECT, c.vehicle);
    GameScene* ride = startRide(5);
    withoutPatterns(ride);
    // The set-up laid the first set.
    ASSERT_EQ(ride->trails.size(), c.offsets.size());
    for (size_t i = 0; i < c.offsets.size(); ++i) {
        engine::Sprite* mark = ride->trails[i].get();
        EXPECT_EQ(mark->getPosition(), c.offsets[i]) << i;
        EXPECT_EQ(mark->getParent(), ride->trackLayer);
        EXPECT_EQ(mark->getLocalZOrder(), 0);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "begins with" test.
        EXPECT_EQ(pictureOf(mark).rfind(c.picturePrefix, 0), 0u) << pictureOf(mark);
        EXPECT_EQ(mark->getColor(), ride->_getColor());
    }
    // The next set comes after the vehicle's delay.
    runner.step(c.framesBetween - 1);
    // Vehicle 1 must still have 6 marks after two frames and 12 after the third. For vehicle 11
    // the first step is of zero frames, and the second set comes with the next one.
    EXPECT_EQ(ride->trails.size(), c.offsets.size());
    runner.step(1);
    EXPECT_EQ(ride->trails.size(), 2 * c.offsets.size());
}

// The order matters, since marks are compared by index: column by column, 18 apart, with the mark
// at height 0 before the one at height 6.
const std::vector<Vec2> kSix = {{0, 0}, {0, 6}, {18, 0}, {18, 6}, {36, 0}, {36, 6}};
const std::vector<Vec2> kFour = {{0, 0}, {0, 6}, {18, 0}, {18, 6}};

// The vehicle number becomes part of the test name. Names within a suite must be unique, so a
// vehicle can have one row here.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, TrailTest,
    ::testing::Values(TrailCase{0, {{0, 3}}, "shopcart_", 8}, TrailCase{1, kSix, "trail_mountainboard8", 3},
                      TrailCase{3, {{0, 0}, {18, 0}, {36, 0}}, "trail_mountainboard8", 3}, TrailCase{6, kSix, "trail_mountainboard8", 3},
                      TrailCase{7, kFour, "trail_mountainboard8", 3}, TrailCase{9, {{0, 3}}, "woodcar_", 8},
                      TrailCase{10, kSix, "trail_mountainboard8", 3}, TrailCase{11, {{-3, -5}}, "trail_seegway_character", 1},
                      TrailCase{12, kFour, "trail_mountainboard8", 3}),
    [](const ::testing::TestParamInfo<TrailCase>& info) { return "vehicle" + std::to_string(info.param.vehicle); });

TEST_F(SceneryTest, NumberedMarksDrawTheirPictureThenATilt) {
    for (long seed = 1; seed <= 6; ++seed) {
        store().setIntegerForKey(keys::SELECT, 9);
        GameScene* ride = startRide(1);
        // The set-up has already laid a mark; clearing the list makes the one checked below the
        // one from the direct call.
        ride->trails.clear();
        srand48(seed);
        // The order of the draws is part of the check: picture first, then tilt. The picture runs
        // from 1 to 3 and the tilt from -10 to 10, so a remainder of 0 tilts by -10 and one of 20
        // by 10.
        const int number = int(lrand48() % 3) + 1;
        const int tilt = int(lrand48() % 21) - 10;
        // Reseeding rewinds the generator, so _createShadow meets the same two draws.
        srand48(seed);
        ride->_createShadow();
        ASSERT_EQ(ride->trails.size(), 1u);
        EXPECT_EQ(pictureOf(ride->trails[0].get()), "woodcar_" + std::to_string(number) + ".png");
        EXPECT_EQ(ride->trails[0]->getRotation(), float(tilt));
    }
}

TEST_F(SceneryTest, HoverboardGlowHangsFromItsBottomHalfSeeThrough) {
    store().setIntegerForKey(keys::SELECT, 11);
    GameScene* ride = startRide(1);
    ASSERT_EQ(ride->trails.size(), 1u);
    EXPECT_EQ(ride->trails[0]->getAnchorPoint(), Vec2(0.5f, 0));
    // Opacity runs to 255, so 100 is about 39 percent.
    EXPECT_EQ(ride->trails[0]->getOpacity(), 100);
}

TEST_F(SceneryTest, NoMarksDuringAJumpAndNoneAfterTheCrash) {
    store().setIntegerForKey(keys::SELECT, 1);
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    runner.step(3);  // the second set is down
    runner.tap({500, 500});
    runner.step(1);
    // Without this check the test could pass with no jump at all, as the counts below would then
    // say nothing about one.
    ASSERT_GT(ride->bike->getNumberOfRunningActions(), 0);
    const size_t beforeJump = ride->trails.size();
    // With the frame already stepped this makes 35 of the 36, so the rider is still in the air
    // when the marks are counted.
    runner.step(34);  // the jump lasts 36 frames; the one in flight counted
    EXPECT_EQ(ride->trails.size(), beforeJump);
    // The first of these frames ends the jump, and the other nine cover the 0.1 s wait, which is 6
    // frames.
    runner.step(10);  // landed; the chain looks again within 0.1 s
    EXPECT_GT(ride->trails.size(), beforeJump);

    // Clearing the flag by hand stops the marks without a collision.
    ride->isAlive = false;
    standStill(ride);  // no mark leaves either
    runner.step(6);  // the last pending call finds the rider gone
    // Counted after the 6 frames in which a pending call could still fire; the 30 that follow are
    // ten times this vehicle's delay of 3.
    const size_t atCrash = ride->trails.size();
    runner.step(30);
    EXPECT_EQ(ride->trails.size(), atCrash);
}

TEST_F(SceneryTest, EmptyPoolsStillHandOutASpriteAndStayEmpty) {
    GameScene* ride = startRide(1);
    // Emptying both pools forces the getters to make a new sprite, which must be set up like a
    // pooled one: attached to the ride, visible and at its own depth.
    ride->trashPool.clear();
    ride->rainPool.clear();
    engine::Sprite* piece = ride->_getTrash();
    ASSERT_NE(piece, nullptr);
    // The new piece is handed out without being entered in the pool.
    EXPECT_TRUE(ride->trashPool.empty());
    EXPECT_EQ(piece->getParent(), ride);
    EXPECT_EQ(piece->getLocalZOrder(), 44);
    EXPECT_TRUE(piece->isVisible());
    EXPECT_EQ(pictureOf(piece).rfind("confetti", 0), 0u);
    engine::Sprite* drop = ride->_getRain();
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(ride->rainPool.empty());
    EXPECT_EQ(drop->getParent(), ride);
    EXPECT_EQ(drop->getLocalZOrder(), 55);
    EXPECT_EQ(drop->getColor(), engine::Color3B::white());
}

TEST_F(SceneryTest, PoolsHandOutTheirFirstPiece) {
    GameScene* ride = startRide(1);
    // The pointer is taken before the call, because the getter removes the piece from the pool.
    engine::Sprite* first = ride->trashPool.front().get();
    EXPECT_EQ(ride->_getTrash(), first);
    // A count of 49 after one piece was taken means that the pool held 50; the rain pool is
    // checked the same way.
    EXPECT_EQ(ride->trashPool.size(), 49u);
    engine::Sprite* firstDrop = ride->rainPool.front().get();
    EXPECT_EQ(ride->_getRain(), firstDrop);
    EXPECT_EQ(ride->rainPool.size(), 49u);
}

}  // namespace
