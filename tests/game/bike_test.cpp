// Bike: the thirteen looks, the locked look, the parts and their switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/headless/headless_runner.h"
#include "ride/bike.h"
#include "ride/vehicle_catalogue.h"
#include "ride_fixture.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using ridetest::pictureOf;
using ridetest::sizeOf;

// gtest builds a new fixture for each test, so each test starts with its own runner, and bikes
// made in the body are released before it.
class BikeTest : public ::testing::Test {
protected:
    backend::HeadlessRunner runner;  // the package and the texture cache
};

// What each type shows when unlocked: pictures and the rider's offset from
// the body's bottom centre.
struct LookCase {
    // One row of the look table. A null overlay name means that part must be hidden.
    int type;
    const char* vehicle;
    Vec2 bodyAt;
    const char* rider;
    // Added to half the body's width across and half the rider's height up, so y tells how far the
    // rider's lower edge sits above the body's lower edge.
    Vec2 riderOffset;
    int riderZ;
    const char* shadow;
    const char* overlay1;
    const char* overlay2;
};

// The rows run in type order and are applied to one bike in turn, so each row also shows that
// nothing of the row before is left over. The pony's two parts, for example, must be gone when the
// longboard follows.
const LookCase kLookCases[] = {
    {0, "shoppingcart_1.png", {-20, -15}, "char2b.png", {60, 45}, 0, "img_item_1_shadow.png", "shoppingcart_2.png", nullptr},
    {1, "mountainboard.png", {0, -20}, "char2d.png", {-15, 45}, 0, "img_item_2_shadow.png", nullptr, nullptr},
    {2, "beertank.png", {0, -20}, "char1b.png", {5, 105}, 0, "img_item_3_shadow.png", nullptr, nullptr},
    {3, "scooter_1.png", {0, -4}, "char2a.png", {5, 50}, 1, "img_item_4_shadow.png", "scooter_2.png", nullptr},
    {4, "pony.png", {-35, -15}, "char1a.png", {5, 40}, 1, "img_item_5_shadow.png", "pony_knight1.png", "pony_knight2.png"},
    {5, "longboard.png", {0, -20}, "char2d.png", {-15, 45}, 0, "img_item_6_shadow.png", nullptr, nullptr},
    {6, "dirtbuggy_1.png", {-5, -35}, "char1b.png", {25, 55}, 0, "img_item_7_shadow.png", "dirtbuggy_2.png", "dirtbuggy_3.png"},
    {7, "seegway_1.png", {-10, -18}, "char2a.png", {-60, 65}, 0, "img_item_8_shadow.png", "seegway_2.png", "seegway_3.png"},
    {8, "banana.png", {-10, -25}, "char1a.png", {0, 0}, 0, "img_item_9_shadow.png", nullptr, nullptr},
    {9, "woodencar_1.png", {5, -36}, "char2c.png", {-20, 85}, 0, "img_item_10_shadow.png", "woodencar_2.png", nullptr},
    {10, "bathtub_1.png", {-20, -20}, "char1b.png", {20, 45}, 0, "img_item_11_shadow.png", "bathtub_2.png", nullptr},
    {11, "hoverboard.png", {-35, -5}, "char2d_longb.png", {20, 25}, 0, "img_item_12_shadow.png", nullptr, nullptr},
    {12, "piggybank.png", {-20, -5}, "char1a.png", {20, 30}, 0, "img_item_13_shadow.png", nullptr, nullptr},
};

// The picture is compared only for a part that should show; a hidden part may keep whatever
// picture it had.
void expectOverlay(const engine::Sprite* overlay, const char* picture) {
    EXPECT_EQ(overlay->isVisible(), picture != nullptr);
    if (picture) {
        EXPECT_EQ(pictureOf(overlay), picture);
    }
}

TEST_F(BikeTest, EveryTypeShowsItsVehicleRiderShadowAndParts) {
    engine::RefPtr<Bike> bike(Bike::create(0));
    for (const LookCase& c : kLookCases) {
        SCOPED_TRACE(c.type);
        bike->setType(c.type);
        EXPECT_EQ(bike->getType(), c.type);
        EXPECT_EQ(pictureOf(bike->getBody()), c.vehicle);
        EXPECT_EQ(bike->getBody()->getPosition(), c.bodyAt);
        EXPECT_EQ(pictureOf(bike->getRider()), c.rider);
        EXPECT_TRUE(bike->getRider()->isVisible());
        // The sizes are read from the pictures themselves, so the expected rider position follows
        // the artwork instead of fixed numbers.
        const engine::Size body = sizeOf(c.vehicle), rider = sizeOf(c.rider);
        EXPECT_EQ(bike->getRider()->getPosition(), Vec2(body.width / 2 + c.riderOffset.x, rider.height / 2 + c.riderOffset.y));
        EXPECT_EQ(bike->getRider()->getLocalZOrder(), c.riderZ);
        EXPECT_EQ(pictureOf(bike->getShadowSprite()), c.shadow);
        expectOverlay(bike->getOverlay1(), c.overlay1);
        expectOverlay(bike->getOverlay2(), c.overlay2);
    }
}

TEST_F(BikeTest, RiderOneRidesTheEvenTypesFromTwoAndRiderTwoTheRest) {
    engine::RefPtr<Bike> bike(Bike::create(0));
    for (int type = 0; type < kVehicleCount; ++type) {
        bike->setType(type);
        const std::string rider = pictureOf(bike->getRider());
        // Type 0 is even but belongs to rider two, hence the lower bound. Types 2, 4, 6, 8, 10 and
        // 12 give rider one.
        const bool riderOne = type >= 2 && type % 2 == 0;
        // rfind with position 0 can only match at the start, so a result of 0 means that the name
        // begins with the prefix.
        EXPECT_EQ(rider.rfind(riderOne ? "char1" : "char2", 0), 0u) << type << " " << rider;
    }
}

// Fixes the node tree the other tests rely on: shadow and body at the bike's origin level, and
// rider and overlays inside the body.
TEST_F(BikeTest, CreatedBikeIsBuiltAsOneNodeWithoutSizeOrActions) {
    engine::RefPtr<Bike> bike(Bike::create(0));
    EXPECT_EQ(bike->getContentSize(), engine::Size(0, 0));
    EXPECT_FALSE(bike->getLock());
    // Anchored at its bottom centre, the body's position names the point it stands on, whatever
    // the picture's height.
    EXPECT_EQ(bike->getBody()->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(bike->getBody()->getLocalZOrder(), 1);
    // Below zero puts the shadow behind the body, which has depth 1.
    EXPECT_EQ(bike->getShadowSprite()->getLocalZOrder(), -1);
    EXPECT_EQ(bike->getShadowSprite()->getPosition(), Vec2(0, 0));
    // Being children of the body, the overlays and the rider are placed in its frame and move with
    // it.
    EXPECT_EQ(bike->getOverlay1()->getParent(), bike->getBody());
    EXPECT_EQ(bike->getOverlay2()->getParent(), bike->getBody());
    EXPECT_EQ(bike->getRider()->getParent(), bike->getBody());
    EXPECT_EQ(bike->getNumberOfRunningActions(), 0);
    // The shopping cart's basket: centred, its top on the body's top.
    const engine::Size body = sizeOf("shoppingcart_1.png"), basket = sizeOf("shoppingcart_2.png");
    // The basket is placed by its centre. With a body 100 high and a basket 40 high, y would be 80
    // and the basket would reach from 60 to 100, level with the body's top.
    EXPECT_EQ(bike->getOverlay1()->getPosition(), Vec2(body.width / 2, body.height - basket.height / 2));
}

TEST_F(BikeTest, TypeZeroIgnoresTheLock) {
    engine::RefPtr<Bike> bike(Bike::create(0));
    bike->setLock(true);
    // The lock takes effect on the look in setType, so the type is set again even though it is
    // already 0. The flag itself stays on.
    bike->setType(0);
    EXPECT_TRUE(bike->getLock());
    EXPECT_EQ(pictureOf(bike->getBody()), "shoppingcart_1.png");
    EXPECT_TRUE(bike->getRider()->isVisible());
    expectOverlay(bike->getOverlay1(), "shoppingcart_2.png");
}

// setLock only stores the flag; the next setType turns it into a look. Whoever changes the lock
// must therefore set the type afterwards to see it.
TEST_F(BikeTest, LockedFiveShowsOnlyItsLockPictureAndShadowAndTheLockAloneChangesNothing) {
    engine::RefPtr<Bike> bike(Bike::create(4));
    bike->setLock(true);
    EXPECT_EQ(pictureOf(bike->getBody()), "pony.png");  // no look change before setType
    EXPECT_TRUE(bike->getOverlay1()->isVisible());
    // The pony had both overlays showing, so this also proves that the locked look hides parts
    // left by the previous type.
    bike->setType(5);
    EXPECT_EQ(pictureOf(bike->getBody()), "img_item_6_lock.png");
    EXPECT_EQ(bike->getBody()->getPosition(), Vec2(0, -20));
    EXPECT_FALSE(bike->getRider()->isVisible());
    EXPECT_FALSE(bike->getOverlay1()->isVisible());
    EXPECT_FALSE(bike->getOverlay2()->isVisible());
    EXPECT_EQ(pictureOf(bike->getShadowSprite()), "img_item_6_shadow.png");
    bike->setLock(false);
    // The type is already 5, yet the look must change: setType may not return early when the
    // number is the same.
    bike->setType(5);
    EXPECT_EQ(pictureOf(bike->getBody()), "longboard.png");
    EXPECT_TRUE(bike->getRider()->isVisible());
}

// The pony turns its overlays by 30 and -65 degrees and the buggy does not turn its own, so
// setType has to reset the rotation and not just swap the pictures.
TEST_F(BikeTest, PonyToDirtBuggyLeavesNoPonyPartAndNoTurn) {
    engine::RefPtr<Bike> bike(Bike::create(4));
    EXPECT_EQ(bike->getOverlay1()->getRotation(), 30);
    EXPECT_EQ(bike->getOverlay2()->getRotation(), -65);
    bike->setType(6);
    EXPECT_EQ(pictureOf(bike->getOverlay1()), "dirtbuggy_2.png");
    EXPECT_EQ(pictureOf(bike->getOverlay2()), "dirtbuggy_3.png");
    EXPECT_EQ(bike->getOverlay1()->getRotation(), 0);
    EXPECT_EQ(bike->getOverlay2()->getRotation(), 0);
    // Both parts are placed from the first part's size.
    const engine::Size first = sizeOf("dirtbuggy_2.png");
    EXPECT_EQ(bike->getOverlay1()->getPosition(), Vec2(first.width / 2, first.height / 2));
    EXPECT_EQ(bike->getOverlay2()->getPosition(), Vec2(first.width / 2 - 50, first.height / 2 - 43));
    // Here npos means that no name starts with "pony"; body and rider are checked along with the
    // two overlays.
    for (const engine::Sprite* part : {bike->getBody(), bike->getRider(), bike->getOverlay1(), bike->getOverlay2()})
        EXPECT_EQ(pictureOf(part).rfind("pony", 0), std::string::npos);
}

TEST_F(BikeTest, TypesOutsideTheRangeHideThePartsAndKeepTheRestOfTheLook) {
    // The first number past the end and the one just below zero, the two nearest values that are
    // no vehicle.
    for (int outside : {kVehicleCount, -1}) {
        // A new bike for each value, so the second round does not start from what the first one
        // hid. Type 7 shows both overlays, which makes their hiding visible.
        engine::RefPtr<Bike> bike(Bike::create(7));
        bike->setType(outside);
        // The number is stored as given, not clamped, while body, rider and shadow keep the
        // pictures of type 7.
        EXPECT_EQ(bike->getType(), outside);
        EXPECT_EQ(pictureOf(bike->getBody()), "seegway_1.png");
        EXPECT_EQ(pictureOf(bike->getRider()), "char2a.png");
        EXPECT_EQ(pictureOf(bike->getShadowSprite()), "img_item_8_shadow.png");
        EXPECT_FALSE(bike->getOverlay1()->isVisible());
        EXPECT_FALSE(bike->getOverlay2()->isVisible());
    }
}

// Rider and shadow are switched off together, but only the rider comes back with the next setType.
TEST_F(BikeTest, SwitchesTouchOnlyTheirPartsAndSetTypeShowsTheRiderAgain) {
    engine::RefPtr<Bike> bike(Bike::create(3));
    bike->setVisiableCharacter(false);
    bike->setShadow(false);
    EXPECT_FALSE(bike->getRider()->isVisible());
    EXPECT_TRUE(bike->getBody()->isVisible());
    bike->setType(9);
    EXPECT_TRUE(bike->getRider()->isVisible());
    EXPECT_FALSE(bike->getShadowSprite()->isVisible());  // setType leaves the shadow's switch alone

    bike->setOpacity(150);
    for (const engine::Sprite* part : {bike->getBody(), bike->getRider(), bike->getShadowSprite(), bike->getOverlay1(), bike->getOverlay2()})
        EXPECT_EQ(part->getOpacity(), 150);
    // The opacity is handed to the five parts and the bike node keeps its own at 255.
    EXPECT_EQ(bike->getOpacity(), 255);
    // 511.9 is cut to 511, which is 0x1FF, and its low eight bits are 0xFF, or 255. Rounding up to
    // 512 would give 0 instead.
    bike->setOpacity(511.9f);  // whole number, low eight bits
    EXPECT_EQ(bike->getBody()->getOpacity(), 255);

    const engine::Color3B tint(150, 150, 150);
    bike->setColor(tint);
    // Unlike the opacity, the colour is also kept by the bike node itself.
    EXPECT_EQ(bike->getColor(), tint);
    for (const engine::Sprite* part : {bike->getBody(), bike->getRider(), bike->getShadowSprite(), bike->getOverlay1(), bike->getOverlay2()})
        EXPECT_EQ(part->getColor(), tint);
}

// Every overlay's place, turn and depth in the body's frame.
TEST_F(BikeTest, OverlaysSitTurnAndStackAsTheirTypeSays) {
    // The overlay is 1 or 2 and picks the part to look at; place, turn and depth are those
    // expected after setType.
    struct Case { int type; int overlay; Vec2 at; float rotation; int z; };
    const engine::Size cart = sizeOf("shoppingcart_1.png"), basket = sizeOf("shoppingcart_2.png"), scooter = sizeOf("scooter_1.png");
    // For the buggy and the seegway only the first part's size is needed, because the second part
    // is placed from it too.
    const engine::Size buggy = sizeOf("dirtbuggy_2.png"), seegway = sizeOf("seegway_2.png"), wood = sizeOf("woodencar_2.png"),
                       tub = sizeOf("bathtub_2.png");
    const Case cases[] = {
        {0, 1, {cart.width / 2, cart.height - basket.height / 2}, 0, 1},
        {3, 1, {scooter.width / 2 - 45, 95}, 0, 0},
        {4, 1, {247, 215}, 30, 0},
        {4, 2, {170, 170}, -65, 2},
        {6, 1, {buggy.width / 2, buggy.height / 2}, 0, 1},
        {6, 2, {buggy.width / 2 - 50, buggy.height / 2 - 43}, 0, 2},
        {7, 1, {seegway.width / 2, seegway.height / 2}, 0, 1},
        {7, 2, {seegway.width / 2 + 25, seegway.height / 2 - 85}, 0, 2},
        {9, 1, {wood.width / 2, wood.height / 2}, 0, 1},
        {10, 1, {tub.width / 2, tub.height / 2}, 0, 1},
    };
    // Type 1 has no overlays, so the first row has to bring its part into view rather than find it
    // there.
    engine::RefPtr<Bike> bike(Bike::create(1));
    for (const Case& c : cases) {
        // Type and overlay make one number for the failure message: the pony's second part is 42,
        // the bathtub's first is 101.
        SCOPED_TRACE(c.type * 10 + c.overlay);
        bike->setType(c.type);
        const engine::Sprite* overlay = c.overlay == 1 ? bike->getOverlay1() : bike->getOverlay2();
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(overlay->getPosition(), c.at);
        EXPECT_EQ(overlay->getRotation(), c.rotation);
        EXPECT_EQ(overlay->getLocalZOrder(), c.z);
    }
}

}  // namespace
