// Item: each type's pictures, shadow and top part, and the break reactions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "backend/headless/headless_runner.h"
#include "ride/item.h"
#include "ride_fixture.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using ridetest::pictureOf;
using ridetest::sizeOf;

class ItemTest : public ::testing::Test {
protected:
    // Built anew for each test. Its steps move the actions on at 60 frames a second, so 3 frames
    // are 0.05 s.
    backend::HeadlessRunner runner;
};

struct ItemCase {
    int type;
    const char* picture;
    const char* shadow;  // "" for none
    const char* topPart;
};

// Box is left out because its picture is drawn at random; it has its own test below.
const ItemCase kItemCases[] = {
    {Item::Car, "obs_car.png", "obs_car_shadow.png", "obs_car_hood.png"},
    {Item::RoadBlock, "obs_roadblock.png", "obs_roadblock_shadow.png", ""},
    {Item::TrashBin, "obs_trashbin.png", "obs_trashbin_shadow.png", ""},
    {Item::Hole, "obst_hole.png", "", "obs_hole_cap.png"},
    {Item::Coin, "coin1.png", "", ""},
};

TEST_F(ItemTest, EachTypeShowsItsPictureShadowAndTopPart) {
    for (const ItemCase& c : kItemCases) {
        SCOPED_TRACE(c.type);
        // No scene holds the item, so this reference is what keeps it alive through the checks.
        engine::RefPtr<Item> item(Item::create(c.type));
        EXPECT_EQ(item->getType(), c.type);
        EXPECT_EQ(pictureOf(item.get()), c.picture);
        EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(pictureOf(item->getShadow()), c.shadow);
        EXPECT_EQ(item->getShadow()->getLocalZOrder(), -1);
        EXPECT_EQ(pictureOf(item->getTopPart()), c.topPart);
        EXPECT_EQ(item->getTopPart()->getLocalZOrder(), 1);
        // Anchored at the middle of its lower edge, so the positions checked in the next test are
        // those of that point and not of the part's centre.
        EXPECT_EQ(item->getTopPart()->getAnchorPoint(), Vec2(0.5f, 0));
    }
}

TEST_F(ItemTest, ShadowsAndTopPartsSitWhereTheirTypeSays) {
    struct Case { int type; const char* picture; float dx, heightShare, dy; };
    // The shadow's x is half the picture's width plus dx, and its y is the given share of the
    // height plus dy. RoadBlock alone is measured from half its height, 22 below it; the other two
    // count from the bottom edge.
    const Case cases[] = {{Item::Car, "obs_car.png", 30, 0, 20},
                          {Item::RoadBlock, "obs_roadblock.png", 5, 0.5f, -22},
                          {Item::TrashBin, "obs_trashbin.png", 30, 0, 22}};
    for (const Case& c : cases) {
        engine::RefPtr<Item> item(Item::create(c.type));
        const engine::Size size = sizeOf(c.picture);
        EXPECT_EQ(item->getShadow()->getPosition(), Vec2(size.width / 2 + c.dx, size.height * c.heightShare + c.dy)) << c.type;
    }
    engine::RefPtr<Item> car(Item::create(Item::Car));
    EXPECT_EQ(car->getTopPart()->getPosition(), Vec2(122, 63));
    engine::RefPtr<Item> hole(Item::create(Item::Hole));
    EXPECT_EQ(hole->getTopPart()->getPosition(), Vec2(200, 0));
}

TEST_F(ItemTest, ABoxTakesOneDrawForItsPicture) {
    // Several seeds, as one seed can show just one of the two pictures.
    for (long seed = 1; seed <= 8; ++seed) {
        srand48(seed);
        // The seed's first two numbers are noted, then the same seed is set again, so the box
        // draws the first one. Its parity tells the picture to expect, and the second must still
        // be the next to come.
        const long draw = lrand48();
        const long next = lrand48();
        srand48(seed);
        engine::RefPtr<Item> box(Item::create(Item::Box));
        EXPECT_EQ(pictureOf(box.get()), draw % 2 == 0 ? "obs_box1.png" : "obs_box2.png");
        EXPECT_EQ(pictureOf(box->getShadow()), "obs_box_shadow.png");
        EXPECT_EQ(box->getShadow()->getPosition(), Vec2(box->getContentSize().width / 2 + 30, 6));
        EXPECT_EQ(lrand48(), next);  // exactly one draw was taken
    }
}

TEST_F(ItemTest, CoinSpinsThroughItsSixPicturesForEver) {
    engine::RefPtr<Item> coin(Item::create(Item::Coin));
    EXPECT_EQ(coin->getNumberOfRunningActions(), 1);
    // The checks fall on frames 7, 31 and 43, which are about 0.117, 0.517 and 0.717 s. With 0.1 s
    // for each picture these are the second, the sixth and, after the 0.6 s cycle, the second
    // again. Each lies a frame past a change and not on it.
    runner.step(7);  // just past 0.1 s
    EXPECT_EQ(pictureOf(coin.get()), "coin2.png");
    runner.step(24);  // just past 0.5 s
    EXPECT_EQ(pictureOf(coin.get()), "coin6.png");
    runner.step(12);  // a 0.6 s cycle later than the first check
    EXPECT_EQ(pictureOf(coin.get()), "coin2.png");
    EXPECT_EQ(coin->getNumberOfRunningActions(), 1);
}

TEST_F(ItemTest, CarHoodShakesAndEndsAtItsStartingAngleAlsoWhenBrokenTwice) {
    engine::RefPtr<Item> once(Item::create(Item::Car));
    once->breaks();
    runner.step(3);  // 0.05 s: the first turn of 10 degrees
    EXPECT_NEAR(once->getTopPart()->getRotation(), 10, 1e-3);
    runner.step(6);  // one whole shake: back at the start
    EXPECT_NEAR(once->getTopPart()->getRotation(), 0, 1e-3);

    // A second crash into the same car while its hood is still shaking: the
    // two shakes add up and the hood still comes to rest where it started.
    struct Case {
        int secondAfterFrames;  // 0.05 s per turn of a shake
        float angleThen;
    };
    // One shake takes 9 frames, turning to 10, to -10 and back to 0 in 3 frames each. Frame 1 is a
    // third of the first turn, 3.333; frame 5 is two thirds of the way from 10 to -10, -3.333.
    // Five shakes make 45 frames, so 44 is two thirds of the last turn, from -10 to 0: -3.333
    // again.
    const Case cases[] = {{9, 0}, {3, 10}, {5, -3.333f}, {1, 3.333f}, {44, -3.333f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondAfterFrames);
        engine::RefPtr<Item> car(Item::create(Item::Car));
        car->breaks();
        runner.step(c.secondAfterFrames);
        EXPECT_NEAR(car->getTopPart()->getRotation(), c.angleThen, 1e-2);
        car->breaks();
        // Even in the case of 1 frame the first shake has by now had its 45 frames, while the
        // second has had 44 and needs one more.
        runner.step(44);  // the second shake still runs; the first has ended
        EXPECT_EQ(car->getTopPart()->getNumberOfRunningActions(), 1);
        runner.step(1);
        EXPECT_EQ(car->getTopPart()->getNumberOfRunningActions(), 0);
        // Holds whatever the angle was at the second crash: a shake that took that angle as its
        // rest would leave the hood tilted, by 10 degrees in the case of 3 frames.
        EXPECT_NEAR(car->getTopPart()->getRotation(), 0, 1e-3);
    }
}

TEST_F(ItemTest, HoleCapJumpsSpinsAndRestsInTheMiddleOfTheHole) {
    engine::RefPtr<Item> hole(Item::create(Item::Hole));
    const float middle = hole->getContentSize().width / 2;
    hole->breaks();
    // No frame has run yet, so breaks() itself must lift the cap to 100, over the middle taken
    // from the hole's width.
    EXPECT_EQ(hole->getTopPart()->getPosition(), Vec2(middle, 100));
    runner.step(30);  // 0.5 s
    EXPECT_EQ(hole->getTopPart()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(hole->getTopPart()->getPosition(), Vec2(middle, 0));
    EXPECT_NEAR(std::fmod(hole->getTopPart()->getRotation(), 360.0f), 0, 1e-3);
    // The turns are added up and not brought back to 0: two full ones make 720, which looks the
    // same as the start.
    EXPECT_NEAR(hole->getTopPart()->getRotation(), 720, 1e-3);
}

TEST_F(ItemTest, OtherTypesDoNothingWhenBroken) {
    for (int type : {Item::Box, Item::RoadBlock, Item::TrashBin, Item::Coin}) {
        engine::RefPtr<Item> item(Item::create(type));
        // Compared with the count before and not with 0, because a coin is already running its
        // spin.
        const int before = item->getNumberOfRunningActions();
        item->breaks();
        EXPECT_EQ(item->getNumberOfRunningActions(), before) << type;
        EXPECT_EQ(item->getTopPart()->getNumberOfRunningActions(), 0) << type;
        EXPECT_EQ(item->getTopPart()->getPosition(), Vec2(0, 0)) << type;
    }
}

}  // namespace
