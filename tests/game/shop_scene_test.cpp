// The shop: opening states, the carousel, buying, choosing, and the ride it
// starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/saved_keys.h"
#include "engine/base/log.h"
#include "menu_fixture.h"
#include "menus/config.h"
#include "ride/game_scene.h"
#include "ride/item.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using menutest::onMainPage;
using menutest::onScreen;
using menutest::shows;
using menutest::store;
using T = MenuTestAccess;

class ShopSceneTest : public menutest::MenuTest {
protected:
    // Pass -1 to open on the chosen vehicle, or an index to open on that one. Opening plays the
    // centre vehicle's preview; clearing the events afterwards leaves a test with the sounds of
    // its own actions.
    ShopScene* openShop(int first) {
        ShopScene* shop = show(ShopScene::scene(first));
        audio().clearEvents();
        return shop;
    }
    // A swipe over the empty sky above the vehicles.
    void swipe(float dx) {
        // The start depends on the direction so that the finger stays on the 640-wide screen: -100
        // runs from 500 to 400, and 100 from 140 to 240.
        const float x = dx < 0 ? 500 : 140;
        drag({x, 800}, {{x + dx, 800}});
    }
    void tapSelect(ShopScene* s) { tap(onScreen(T::selectButton(s))); }
    void tapPrice(ShopScene* s) { tap(onScreen(T::priceButton(s))); }
};

// Saving for the 20,000-coin vehicle: the coin count stays right of its
// icon and inside the screen, scaled down only when it needs the room.
TEST_F(ShopSceneTest, CoinCountFitsBetweenItsIconAndTheScreenEdge) {
    for (int coins : {0, 950, 12345, 20000, 1234567}) {
        store().setIntegerForKey(keys::MONEY, coins);
        ShopScene* shop = openShop(-1);
        runner.step();
        engine::Label* label = T::moneyLabel(shop);
        const engine::Node* coin = T::topGroup(shop).at(1);
        const engine::Rect box = label->getBoundingBox();
        // The label's left edge is 5 points right of the icon's right edge. The bounding box takes
        // the scale in, so this also holds for a count that was shrunk.
        EXPECT_NEAR(box.minX(), coin->getPositionX() + coin->getContentSize().width / 2 + 5, 0.01) << coins;
        // The limit comes to 1112, which keeps 8 points free before the edge; the 0.01 allows for
        // float rounding.
        EXPECT_LE(box.maxX(), 480 + 640 - 8 + 0.01) << coins << ": panel x 1120 is the screen's right edge";
        if (coins < 10000) {
            EXPECT_EQ(label->getScale(), 1.0f) << coins;
        }
    }
}

TEST_F(ShopSceneTest, OpensOnTheChosenOrTheGivenVehicle) {
    struct Case {
        int selected, unlocked, first;
        int centre;
        const char* name;
        bool selectShown;
        const char* selectText;
        const char* price;
    };
    // For example, row four opens on vehicle 2, which is unlocked but not chosen, so the select
    // button shows and reads SELECT. Row two opens on 5, which is locked, so its price of 3000
    // shows instead. Unlocks add up from row to row, but no row unlocks 5 or 12, the two that must
    // be locked.
    const Case cases[] = {
        {0, 0, -1, 0, "SHOPPING CART", true, "SELECTED", "0"},
        {0, 0, 5, 5, "LONGBOARD", false, "SELECT", "3000"},
        {3, 3, -1, 3, "SCOOTER", true, "SELECTED", "2000"},
        {0, 2, 2, 2, "BEERTANK", true, "SELECT", "1500"},
        {0, 0, 12, 12, "PIGGYBANK \n X2 COINS", false, "SELECT", "20000"},
    };
    for (const Case& c : cases) {
        store().setIntegerForKey(keys::SELECT, c.selected);
        store().setBoolForKey(keys::unlock(c.unlocked), true);
        ShopScene* shop = openShop(c.first);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(T::currentIndex(shop), c.centre);
        EXPECT_EQ(T::nameLabel(shop)->getString(), c.name);
        EXPECT_EQ(T::selectButton(shop)->isVisible(), c.selectShown);
        EXPECT_EQ(T::priceButton(shop)->isVisible(), !c.selectShown);
        // The text is checked even while the button is hidden behind the price.
        EXPECT_EQ(T::selectLabel(shop)->getString(), c.selectText);
        EXPECT_EQ(T::priceLabel(shop)->getString(), c.price);
        EXPECT_EQ(audio().playedFiles().size(), 0u);  // the preview played as it opened
        for (int i = 0; i < Config::kVehicleCount; ++i) {
            // Vehicles stand 310 apart with the centre one at panel x 800, the middle of the
            // screen while the panel is at rest. With 5 in the centre, vehicle 4 is at 490 and
            // vehicle 6 at 1110.
            EXPECT_EQ(T::vehicle(shop, i)->getPosition(), Vec2(800 + 310.0f * (i - c.centre), 518)) << i;
            EXPECT_EQ(T::vehicle(shop, i)->getScale(), i == c.centre ? 1.0f : 0.5f) << i;
        }
    }
}

TEST_F(ShopSceneTest, OpeningPlaysTheCentrePreview) {
    // openShop() would clear the very sound this test looks for, so the scene is shown directly.
    audio().clearEvents();
    show(ShopScene::scene(4));
    EXPECT_EQ(plays("Pony.mp3"), 1);
}

TEST_F(ShopSceneTest, SwipeNeedsSeventyPointsAndStepsOncePerTouch) {
    struct Case {
        std::vector<float> moves;  // x offsets of one touch
        int centre;                // from 5
    };
    // Exactly 70 points is enough in either direction, and a swipe to the left goes to the next
    // vehicle. In the last row -40 is too short, -80 steps to 6, and -160 and -320 add no further
    // step although each is far enough.
    const Case cases[] = {{{-69}, 5}, {{-70}, 6}, {{70}, 4}, {{69}, 5}, {{-40, -80, -160, -320}, 6}};
    for (const Case& c : cases) {
        ShopScene* shop = openShop(5);
        std::vector<Vec2> moves;
        // Each offset is counted from the touch's start at 500, not from the move before it.
        for (float dx : c.moves) moves.push_back({500 + dx, 800});
        drag({500, 800}, moves);
        EXPECT_EQ(T::currentIndex(shop), c.centre) << c.moves.back();
    }
}

TEST_F(ShopSceneTest, StepMovesEveryVehicleAndRefreshes) {
    ShopScene* shop = openShop(5);
    swipe(-100);
    // The order matters: first the click of the swipe, then the preview of the vehicle that
    // reached the centre.
    EXPECT_EQ(audio().playedFiles(), (std::vector<std::string>{"Slider_1.mp3", "Dirt_buggy.mp3"}));
    runner.stepSeconds(0.25);
    EXPECT_EQ(T::nameLabel(shop)->getString(), "DIRT BUGGY");
    for (int i = 0; i < Config::kVehicleCount; ++i) {
        EXPECT_EQ(T::vehicle(shop, i)->getPosition(), Vec2(800 + 310.0f * (i - 6), 518)) << i;
        EXPECT_EQ(T::vehicle(shop, i)->getScale(), i == 6 ? 1.0f : 0.5f) << i;
    }
}

TEST_F(ShopSceneTest, SwipesFasterThanTheStepStayOnTheGrid) {
    ShopScene* shop = openShop(5);
    // Each swipe begins while the vehicles are still moving from the one before. A step that added
    // 310 to a vehicle's position in mid-move would leave it off the grid, which the exact
    // positions below would show.
    for (int n = 0; n < 3; ++n) swipe(-100);  // three steps 3 frames apart
    runner.stepSeconds(0.3);
    ASSERT_EQ(T::currentIndex(shop), 8);
    for (int i = 0; i < Config::kVehicleCount; ++i) EXPECT_EQ(T::vehicle(shop, i)->getPosition(), Vec2(800 + 310.0f * (i - 8), 518)) << i;
}

TEST_F(ShopSceneTest, SwipeAgainstTheEndsOnlyClicks) {
    for (int end : {0, Config::kVehicleCount - 1}) {
        ShopScene* shop = openShop(end);
        // Each end is pushed outwards: to the right at the first vehicle, to the left at the last.
        // The centre does not change, so no preview follows the click.
        swipe(end == 0 ? 100 : -100);
        EXPECT_EQ(T::currentIndex(shop), end);
        EXPECT_EQ(audio().playedFiles(), std::vector<std::string>{"Slider_1.mp3"});
    }
}

// Unlike the home screen's, a step refused at an end still uses up the touch.
TEST_F(ShopSceneTest, SwipeRefusedAtAnEndEndsTheTouchsSteps) {
    ShopScene* shop = openShop(0);
    // The first move is 100 to the right and is refused at index 0. The second ends 100 left of
    // the start, far enough for a step to vehicle 1, yet the touch is already spent.
    drag({240, 800}, {{340, 800}, {140, 800}});
    EXPECT_EQ(T::currentIndex(shop), 0);
    EXPECT_EQ(audio().playedFiles(), std::vector<std::string>{"Slider_1.mp3"});
}

TEST_F(ShopSceneTest, BuyingNeedsTheWholePrice) {
    struct Case {
        int coins;
        bool bought;
        int coinsAfter;
    };
    // One coin short, then the exact price. The refused purchase has to come first: a successful
    // one would leave vehicle 5 unlocked in the store for the next pass.
    for (const Case& c : {Case{2999, false, 2999}, Case{3000, true, 0}}) {
        store().setIntegerForKey(keys::MONEY, c.coins);
        store().setIntegerForKey(keys::SELECT, 0);
        ShopScene* shop = openShop(5);
        std::vector<std::string> lines;
        // The sink writes into this pass's vector, so it is reset as soon as the tap is over.
        engine::setLogSink([&](engine::LogLevel, const std::string&, const std::string& m) { lines.push_back(m); });
        tapPrice(shop);
        engine::setLogSink({});
        SCOPED_TRACE(c.coins);
        // The line is logged when the price button is tapped, whether or not the coins suffice.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "buy it...."), lines.end());
        EXPECT_EQ(audio().playedFiles(), std::vector<std::string>{"Slider.mp3"});
        EXPECT_EQ(store().getIntegerForKey(keys::MONEY, -1), c.coinsAfter);
        EXPECT_EQ(store().getBoolForKey(keys::unlock(5), false), c.bought);
        EXPECT_EQ(T::selectButton(shop)->isVisible(), c.bought);
        EXPECT_EQ(T::priceButton(shop)->isVisible(), !c.bought);
        EXPECT_EQ(T::selectLabel(shop)->getString(), "SELECT");
        EXPECT_EQ(store().getIntegerForKey(keys::SELECT, -1), 0);  // buying does not choose
        // The store is right at once, while the label is read after one more frame.
        runner.step();
        EXPECT_EQ(T::moneyLabel(shop)->getString(), std::to_string(c.coinsAfter));
    }
}

TEST_F(ShopSceneTest, SelectedStaysSelectedAfterSteppingAwayAndBack) {
    store().setIntegerForKey(keys::MONEY, 5000);
    ShopScene* shop = openShop(5);
    // Buying must come before choosing, because the select button is hidden while the vehicle is
    // locked. The 5000 coins cover the price of 3000.
    tapPrice(shop);
    tapSelect(shop);
    EXPECT_EQ(store().getIntegerForKey(keys::SELECT, -1), 5);
    EXPECT_EQ(T::selectLabel(shop)->getString(), "SELECTED");
    EXPECT_TRUE(shows(T::selectButton(shop), "banner_btn_selected.png"));
    // Vehicle 6 is locked, so stepping to it swaps the select button for the price. Stepping back
    // must then restore the button, its text and its picture, not just the index.
    swipe(-100);
    EXPECT_EQ(T::currentIndex(shop), 6);
    EXPECT_TRUE(T::priceButton(shop)->isVisible());
    swipe(100);
    EXPECT_EQ(T::currentIndex(shop), 5);
    EXPECT_EQ(T::selectLabel(shop)->getString(), "SELECTED");
    EXPECT_TRUE(shows(T::selectButton(shop), "banner_btn_selected.png"));
    EXPECT_TRUE(T::selectButton(shop)->isVisible());
}

TEST_F(ShopSceneTest, PlayWithALockedCentreRidesTheChosenVehicle) {
    // The chosen vehicle 3 is unlocked while 7, in the centre, is not. The ride must take 3 from
    // the saved choice and not the vehicle in view.
    store().setBoolForKey(keys::unlock(3), true);
    store().setIntegerForKey(keys::SELECT, 3);
    openShop(7);
    tap(onMainPage(800, 180));
    EXPECT_EQ(audio().playedFiles().at(0), "Slider.mp3");
    EXPECT_EQ(audio().playedFiles().at(1), "Landing.mp3");
    auto* ride = dynamic_cast<GameScene*>(settle());
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(ride->vehicle, 3);
}

TEST_F(ShopSceneTest, BackGoesHomeAndTheMusicPlaysOn) {
    ShopScene* shop = openShop(-1);
    tap(onScreen(T::backButton(shop)));
    EXPECT_NE(dynamic_cast<HomeScene*>(settle()), nullptr);
    // Opening the shop cleared the events, so a count of zero means that going home did not start
    // the music again.
    EXPECT_EQ(plays("Music.mp3"), 0);
}

TEST_F(ShopSceneTest, CatalogueOutsideItsCodesCostsNothing) {
    // kVehicleCount is the first code past the end and -1 the last before the start; both are
    // answered without reading outside the table.
    EXPECT_EQ(Config::getCoinByID(Config::kVehicleCount), 0);
    EXPECT_EQ(Config::getCoinByID(-1), 0);
    EXPECT_EQ(Config::getCoinByID(12), 20000);  // the piggy bank
    EXPECT_EQ(Config::vehicle(Config::kVehicleCount), nullptr);
}

// The piggy bank doubles every coin picked up; the results screen adds them.
TEST_F(ShopSceneTest, PiggyBankRideDoublesItsCoinsOnTheResults) {
    // Vehicle 0 is the plain case to compare with. The money is set back to 1000 in each pass
    // because the results screen adds to what is saved.
    for (int type : {0, 12}) {
        store().setIntegerForKey(keys::MONEY, 1000);
        store().setBoolForKey(keys::unlock(12), true);
        store().setIntegerForKey(keys::SELECT, type);
        GameScene* ride = show(GameScene::scene());
        for (int n = 0; n < 10; ++n) {
            // A coin right at the rider, in the lane that counts for coins.
            Item* coin = Item::create(Item::Coin);
            coin->setTag(ride->onLaneOne ? 2 : 1);
            coin->setPosition(ride->bike->getPosition());
            // The coin goes both into the track layer and into the ride's own list of items. The
            // step after it lets the ride pick it up before the next one is placed.
            ride->trackLayer->addChild(coin);
            ride->items.emplace_back(coin);
            runner.step();
        }
        // Ends the ride directly, with no obstacle needed, and settle() then gives the scene that
        // follows.
        ride->_loseGame();
        auto* results = dynamic_cast<ScoreScene*>(settle());
        ASSERT_NE(results, nullptr);
        // Ten coins bring the total to 1010 with vehicle 0 and to 1020 with the piggy bank.
        EXPECT_EQ(store().getIntegerForKey(keys::MONEY, 0), 1000 + (type == 12 ? 20 : 10)) << type;
    }
}

}  // namespace
