// Keys played as touches, by the running screen: arrows and Enter on the
// home screen, lane and jump keys in the ride, and keys that mean nothing
// where they are pressed.
#include <gtest/gtest.h>

#include "app/app.h"
#include "backend/headless/headless_runner.h"
#include "engine/runner/director.h"
#include "menus/home_scene.h"
#include "menus/shop_scene.h"
#include "ride/bike.h"
#include "ride/game_scene.h"

using namespace lanehop;

namespace {

using engine::Key;

class KeysOnScreens : public ::testing::Test {
protected:
    void SetUp() override {
        runner_.launch([] { return new App(); });
        run(90);  // the home screen settles
    }
    // A key press, delivered at the start of the next frame with its gesture.
    void press(Key key) { runner_.pressKey(key); }
    void run(int frames) { runner_.step(frames); }
    engine::Scene* running() { return engine::Director::get().getRunningScene(); }
    GameScene* ride() { return dynamic_cast<GameScene*>(running()); }
    GameScene* startRide();

    backend::HeadlessRunner runner_;
};

// Into a ride with Enter; the first obstacle is seconds away.
GameScene* KeysOnScreens::startRide() {
    press(Key::Enter);
    run(65);  // the 1 s fade
    return ride();
}

TEST_F(KeysOnScreens, LaneKeysChangeLaneInTheRideAndTheOthersDoNot) {
    ASSERT_NE(startRide(), nullptr) << "Enter should press play";
    ASSERT_TRUE(ride()->onLaneOne);
    struct Case { Key key; bool laneOneAfter; };
    const Case cases[] = {{Key::Left, false},   {Key::A, true},     {Key::PadLeft, false}, {Key::PadDown, true},
                          {Key::PadUp, false},  {Key::PadRight, true}, {Key::Enter, true}, {Key::Down, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::keyName(c.key));
        press(c.key);
        run(2);
        ASSERT_TRUE(ride() && ride()->isAlive);
        EXPECT_EQ(ride()->onLaneOne, c.laneOneAfter);
        EXPECT_EQ(ride()->bike->getNumberOfRunningActions(), 0) << "no jump";
    }
}

TEST_F(KeysOnScreens, JumpKeysJumpInTheRide) {
    ASSERT_NE(startRide(), nullptr);
    for (Key key : {Key::Space, Key::Right, Key::D, Key::Up, Key::PadA}) {
        SCOPED_TRACE(engine::keyName(key));
        press(key);
        run(2);
        ASSERT_TRUE(ride() && ride()->isAlive);
        EXPECT_GT(ride()->bike->getNumberOfRunningActions(), 0) << "a jump";
        EXPECT_TRUE(ride()->onLaneOne);
        run(36);  // until it lands
    }
}

TEST_F(KeysOnScreens, RightArrowStepsTheCarouselToALockedVehicleWhichPlayOpensInTheShop) {
    press(Key::Right);
    run(10);
    press(Key::Enter);
    run(80);
    EXPECT_NE(dynamic_cast<ShopScene*>(running()), nullptr) << "vehicle 1 is locked at the first start";
}

TEST_F(KeysOnScreens, LeftThenRightComesBackToTheFreeVehicle) {
    press(Key::Right);
    run(10);
    press(Key::Left);
    run(10);
    press(Key::Space);  // means nothing on the home screen
    run(10);
    EXPECT_NE(dynamic_cast<HomeScene*>(running()), nullptr);
    press(Key::Enter);
    run(80);
    EXPECT_NE(ride(), nullptr) << "vehicle 0 is free, so play rides it";
}

}  // namespace
