// The home screen: the carousel, its arrows and swipes, the riders, play and
// the shop, and the music between the screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/inapp.h"
#include "app/saved_keys.h"
#include "engine/base/log.h"
#include "menu_fixture.h"
#include "menus/config.h"
#include "ride/game_scene.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using menutest::onMainPage;
using menutest::onScreen;
using menutest::shows;
using menutest::store;
using T = MenuTestAccess;

// Drives the home screen with taps and drags on the headless host and reads the outcome from the
// shown vehicle, the arrows, the two riders, the store and the sounds played. openOn() saves the
// choice before it builds the scene, so the carousel starts on that vehicle, and each test then
// acts on the scene it returns. Tests that leave the screen call settle() and check the type of
// the scene that is running afterwards.
class HomeSceneTest : public menutest::MenuTest {
protected:
    // A fresh home screen showing vehicle `type` (saved as the choice).
    HomeScene* openOn(int type) {
        store().setIntegerForKey(keys::SELECT, type);
        HomeScene* home = show(HomeScene::scene());
        // Drops the sounds of opening the screen, so that exact lists and counts in the tests hold
        // only what the test itself caused.
        audio().clearEvents();
        return home;
    }
    int shownType(HomeScene* home) { return T::bike(home)->getType(); }
    // Takes both signs together: the resting rider has no running actions and is tinted grey (210,
    // 210, 210), so a rider that moves but is still grey does not count.
    bool animated(engine::Sprite* character) {
        return character->getNumberOfRunningActions() > 0 && character->getColor() == engine::Color3B::white();
    }
    // Swipes start clear of every button: left of the play button, right of
    // the back arrow.
    static constexpr float kStartX = 220;
};

TEST_F(HomeSceneTest, ArrowsAndAnimatedRiderFollowTheShownVehicle) {
    struct Case {
        int type;
        bool back, next, firstAnimated;
    };
    const int last = Config::kVehicleCount - 1;
    // Reads the expected rider from the config for the last two vehicles, so these rows still hold
    // when the vehicle count changes. The rows for 0, 1 and 4 spell their answer out.
    auto ridden = [](int type) { return Config::vehicle(type)->riderSet == 1; };
    const Case cases[] = {{0, false, true, false}, {1, true, true, false}, {4, true, true, true},
                          {last - 1, true, true, ridden(last - 1)}, {last, true, false, ridden(last)}};
    for (const Case& c : cases) {
        HomeScene* home = openOn(c.type);
        EXPECT_EQ(T::backArrow(home)->isVisible(), c.back) << c.type;
        EXPECT_EQ(T::nextArrow(home)->isVisible(), c.next) << c.type;
        EXPECT_EQ(animated(T::character1(home)), c.firstAnimated) << c.type;
        // One rider moves at a time, so the second must show the opposite of the first.
        EXPECT_EQ(animated(T::character2(home)), !c.firstAnimated) << c.type;
    }
}

TEST_F(HomeSceneTest, SwipeAgainstTheEndsChangesNothingAndIsSilent) {
    struct Case {
        int type;
        float dx;
    };
    // A finger moving right asks for the vehicle before the first, one moving left for the one
    // after the last. At 200 points both drags are far beyond the 70 that a step needs, so only
    // the end of the row can stop them.
    for (const Case& c : {Case{0, 200}, Case{Config::kVehicleCount - 1, -200}}) {
        HomeScene* home = openOn(c.type);
        drag({kStartX + 200, 250}, {{kStartX + 200 + c.dx, 250}});
        EXPECT_EQ(shownType(home), c.type);
        EXPECT_TRUE(audio().playedFiles().empty()) << c.type;
    }
}

// Against an end no step is taken, so the same touch may still step the other
// way.
TEST_F(HomeSceneTest, SwipeRefusedAtAnEndStaysArmed) {
    HomeScene* home = openOn(0);
    // The touch starts at x 320 and goes to 420, which is refused at vehicle 0. It then goes to
    // 220, 100 left of the start, and brings vehicle 1. Had the refusal used up the touch, vehicle
    // 0 would remain.
    drag({kStartX + 100, 250}, {{kStartX + 200, 250}, {kStartX, 250}});
    EXPECT_EQ(shownType(home), 1);
}

TEST_F(HomeSceneTest, SwipeStartsOnlyInTheVehicleBandAndNeedsSeventyPoints) {
    struct Case {
        float startY, dx;
        int expected;  // from type 3; a finger moving left brings the next vehicle
    };
    // Each limit is tried on both sides: heights 100 and 400 still count while 99 and 401 do not,
    // and 70 points step while 69 do not, in either direction.
    const Case cases[] = {{99, -100, 3}, {100, -70, 4}, {400, -70, 4}, {401, -100, 3},
                          {250, -69, 3}, {250, -70, 4}, {250, 69, 3},  {250, 70, 2}};
    for (const Case& c : cases) {
        HomeScene* home = openOn(3);
        // A drag to the left starts 100 points further right, so that even the longest one, from
        // 320 to 220, does not pass kStartX.
        const float x = c.dx < 0 ? kStartX + 100 : kStartX;
        drag({x, c.startY}, {{x + c.dx, c.startY}});
        EXPECT_EQ(shownType(home), c.expected) << "y " << c.startY << " dx " << c.dx;
    }
}

TEST_F(HomeSceneTest, OneLongSwipeStepsOnce) {
    HomeScene* home = openOn(3);
    std::vector<Vec2> moves;
    // Ten moves of 40 points. The second already reaches 80 and steps; the full 400 would be
    // enough for five steps of 70 if the touch were not used up by the first.
    for (float dx = 40; dx <= 400; dx += 40) moves.push_back({kStartX + 300 - dx, 250});
    drag({kStartX + 300, 250}, moves);
    EXPECT_EQ(shownType(home), 4);
    EXPECT_EQ(plays("Slider_1.mp3"), 1);
}

TEST_F(HomeSceneTest, SwipeToAnEvenVehicleAnimatesRiderOneWithItsSound) {
    HomeScene* home = openOn(3);
    drag({kStartX + 100, 250}, {{kStartX, 250}});
    ASSERT_EQ(shownType(home), 4);
    // The whole list is compared, so the order counts and no further sound may play.
    EXPECT_EQ(audio().playedFiles(), (std::vector<std::string>{"Slider_1.mp3", "Pony.mp3"}));
    engine::Sprite* second = T::character2(home);
    // Resting means all three: no actions, the first picture of the set and the grey tint.
    // Stopping the actions alone could leave the rider in the middle of its animation.
    EXPECT_EQ(second->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(shows(second, "home_char2_1.png"));
    EXPECT_EQ(second->getColor(), engine::Color3B(210, 210, 210));
    EXPECT_TRUE(animated(T::character1(home)));
}

TEST_F(HomeSceneTest, ArrowsStepAndShowTheLockedLook) {
    HomeScene* home = openOn(0);
    tap(onScreen(T::nextArrow(home)));
    EXPECT_EQ(shownType(home), 1);
    EXPECT_TRUE(T::bike(home)->getLock());  // vehicle 1 is not bought yet
    EXPECT_TRUE(T::backArrow(home)->isVisible());
    tap(onScreen(T::backArrow(home)));
    EXPECT_EQ(shownType(home), 0);
    EXPECT_FALSE(T::backArrow(home)->isVisible());
}

TEST_F(HomeSceneTest, PlayOnALockedVehicleOpensTheShopOnIt) {
    HomeScene* home = openOn(0);
    for (int i = 0; i < 5; ++i) tap(onScreen(T::nextArrow(home)));
    ASSERT_EQ(shownType(home), 5);
    tap(onMainPage(800, 180));
    EXPECT_EQ(audio().countPlays("Landing.mp3"), 1);
    auto* shop = dynamic_cast<ShopScene*>(settle());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(T::currentIndex(shop), 5);
    // Browsing to a locked vehicle and pressing play must leave the saved choice at 0. The default
    // of -1 would show up if the key were missing.
    EXPECT_EQ(store().getIntegerForKey(keys::SELECT, -1), 0);
}

TEST_F(HomeSceneTest, PlayOnAnUnlockedVehicleSavesItAndRides) {
    // Set before the screen opens. Vehicle 1 stays locked, which does not stop the arrows from
    // passing over it.
    store().setBoolForKey(keys::unlock(2), true);
    HomeScene* home = openOn(0);
    tap(onScreen(T::nextArrow(home)));
    tap(onScreen(T::nextArrow(home)));
    ASSERT_EQ(shownType(home), 2);
    tap(onMainPage(800, 180));
    // Read before settle(), so the choice has to be saved by the tap itself and not by the change
    // of scene.
    EXPECT_EQ(store().getIntegerForKey(keys::SELECT, -1), 2);
    EXPECT_NE(dynamic_cast<GameScene*>(settle()), nullptr);
}

TEST_F(HomeSceneTest, MusicGoesOnFromTheShopAndStartsAgainAfterARide) {
    openOn(0);
    tap(onMainPage(1037, 45));  // shop
    auto* shop = dynamic_cast<ShopScene*>(settle());
    ASSERT_NE(shop, nullptr);
    tap(onScreen(T::backButton(shop)));
    ASSERT_NE(dynamic_cast<HomeScene*>(settle()), nullptr);
    EXPECT_EQ(plays("Music.mp3"), 0);  // the music of the first screen plays on

    // The end of a ride stops every sound; the results screen starts none.
    WAudioControl::getInstance()->stopAll();
    // Clears the record once more, so the counts below cover only the results screen and the way
    // back from it.
    audio().clearEvents();
    ScoreScene* results = show(ScoreScene::scene());
    EXPECT_EQ(plays("Music.mp3"), 0);
    tap(onScreen(T::backButton(results)));
    ASSERT_NE(dynamic_cast<HomeScene*>(settle()), nullptr);
    EXPECT_EQ(plays("Music.mp3"), 1);
}

TEST_F(HomeSceneTest, CarouselRestsWhileTheSettingsPageIsOpen) {
    HomeScene* home = openOn(3);
    tap(onScreen(T::settingButton(home)));
    // Gives the settings page time to open before the drag. That drag covers 200 points inside the
    // vehicle band and would otherwise step to vehicle 4.
    runner.stepSeconds(0.6);
    drag({kStartX + 100, 250}, {{kStartX - 100, 250}});
    EXPECT_EQ(shownType(home), 3);
}

TEST_F(HomeSceneTest, GameCenterButtonLogsThenOpensTheBoard) {
    std::vector<std::string> lines;
    engine::setLogSink([&](engine::LogLevel, const std::string&, const std::string& m) { lines.push_back(m); });
    int boards = 0;
    // The check for the log line runs inside the hook, at the moment the board is asked for, which
    // is what proves the order. Only the leaderboard hook adds to the count.
    Inapp::setObserver([&](Inapp::Hook hook, int) {
        boards += hook == Inapp::Hook::ShowLeaderboard;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Testing"), lines.end()) << "the log line comes first";
    });
    HomeScene* home = openOn(0);
    tap(onMainPage(800, 45));
    // The sink and the observer hold references to locals of this test, so both are taken off
    // before those go out of scope.
    engine::setLogSink({});
    Inapp::setObserver(nullptr);
    EXPECT_EQ(boards, 1);
    // Asked again here because the check inside the observer does not run at all if no hook is
    // called.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Testing"), lines.end());
    EXPECT_EQ(running(), home);
    EXPECT_EQ(audio().playedFiles(), std::vector<std::string>{"Slider.mp3"});
}

}  // namespace
