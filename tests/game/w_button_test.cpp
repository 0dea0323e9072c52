// The button widget: push, toggle and plain modes, the hit rectangle, and
// which listener a touch reaches.
#include <gtest/gtest.h>

#include "app/w_button.h"
#include "menu_fixture.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using menutest::shows;

constexpr const char* kOn = "settings_switch_on.png";
constexpr const char* kOff = "settings_switch_off.png";
constexpr const char* kPlay = "menu_icon_play.png";

// Every test gets an empty scene of its own, and the touches go through the runner as a player's
// would, not by calling the button directly.
class WButtonTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        screen = show(engine::Scene::create());
    }
    // A button at `at`, counting its calls.
    WButton* addButton(const char* normal, const char* pressed, Vec2 at, int* calls) {
        WButton* button = WButton::createFromResources(normal, pressed);
        button->setPosition(at);
        // The button's function keeps the pointer, not the number, so the caller's counter must
        // outlive the last touch that can reach the button.
        button->setOnTouchFunc([calls] { ++*calls; });
        screen->addChild(button);
        return button;
    }
    // A listener on the screen itself, behind every button.
    void listenOnScreen() {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Counts when a touch begins. Returning true claims it, as a button would.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { ++screenTouches; return true; };
        engine::Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, screen);
    }

    engine::Scene* screen = nullptr;
    int screenTouches = 0;
    const Vec2 centre{320, 568};
};

TEST_F(WButtonTest, PushShowsPressedWhileHeldAndCallsOnReleaseOverIt) {
    int calls = 0;
    WButton* button = addButton(kOn, kOff, centre, &calls);
    // Press and release are sent apart here, not with tap, so that the picture can be checked
    // while the button is held.
    runner.touchBegan(centre);
    runner.step();
    EXPECT_TRUE(shows(button, kOff));
    EXPECT_EQ(calls, 0);
    runner.touchEnded(centre);
    runner.step();
    EXPECT_TRUE(shows(button, kOn));
    EXPECT_EQ(calls, 1);
}

TEST_F(WButtonTest, ReleaseOutsideRestoresAndDoesNotCall) {
    int calls = 0;
    WButton* button = addButton(kOn, kOff, centre, &calls);
    // A full width to the right of the middle is past the button's edge, whatever the size of its
    // picture.
    const float outside = button->getContentSize().width;
    drag(centre, {centre + Vec2(outside, 0)});
    EXPECT_TRUE(shows(button, kOn));
    EXPECT_EQ(calls, 0);
}

TEST_F(WButtonTest, EmptyPressedNameShowsTheSamePictureWhilePressed) {
    int calls = 0;
    WButton* button = addButton(kPlay, "", centre, &calls);
    runner.touchBegan(centre);
    runner.step();
    EXPECT_TRUE(shows(button, kPlay));
    runner.touchEnded(centre);
    runner.step();
    EXPECT_EQ(calls, 1);
}

TEST_F(WButtonTest, ToggleAlternatesAndNewPicturesKeepTheToggledState) {
    int calls = 0;
    WButton* button = addButton(kOn, kOff, centre, &calls);
    // Toggle mode is reverse on with the change of frame off, so that a press alone does not swap
    // the picture.
    button->enableChangeFrame(false);
    button->enableReverse(true);
    // The state after each release, beginning from the normal one. In the first round the held
    // button still shows the on picture, and the release brings the off picture.
    const bool pressedAfter[] = {true, false, true, false};
    for (bool pressed : pressedAfter) {
        runner.touchBegan(centre);
        runner.step();
        // A press itself changes nothing; the release shows the other picture.
        EXPECT_TRUE(shows(button, pressed ? kOn : kOff));
        runner.touchEnded(centre);
        runner.step();
        EXPECT_TRUE(shows(button, pressed ? kOff : kOn));
    }
    EXPECT_EQ(calls, 4);

    // Four taps have brought the button back to normal, so this fifth one toggles it.
    tap(centre);  // toggled now
    // The new normal picture is shown at once, though the button stays toggled. The next tap
    // therefore goes back to normal and shows the same picture again, and only the tap after that
    // brings the shop picture.
    button->setFrameResources(kPlay, "menu_icon_shop.png");
    EXPECT_TRUE(shows(button, kPlay));
    tap(centre);  // toggled: back to the normal picture
    EXPECT_TRUE(shows(button, kPlay));
    tap(centre);
    EXPECT_TRUE(shows(button, "menu_icon_shop.png"));
}

TEST_F(WButtonTest, PlainModeNeverChangesThePicture) {
    int calls = 0;
    WButton* button = addButton(kOn, kOff, centre, &calls);
    button->enableChangeFrame(false);
    button->enableReverse(false);
    // Two rounds, because a button that still toggled would give itself away after the first
    // release.
    for (int i = 0; i < 2; ++i) {
        runner.touchBegan(centre);
        runner.step();
        EXPECT_TRUE(shows(button, kOn));
        runner.touchEnded(centre);
        runner.step();
        EXPECT_TRUE(shows(button, kOn));
    }
    EXPECT_EQ(calls, 2);
}

TEST_F(WButtonTest, SetFrameResourcesShowsTheNewPictureAtOnce) {
    int calls = 0;
    WButton* button = addButton(kOn, "", centre, &calls);
    // With an empty pressed name the button had a copy of the old normal picture for its pressed
    // state. That copy has to be replaced too, which the press below checks.
    button->setFrameResources(kOff, "");
    EXPECT_TRUE(shows(button, kOff));
    runner.touchBegan(centre);
    runner.step();
    EXPECT_TRUE(shows(button, kOff));  // the copy of the new normal picture
    runner.touchEnded(centre);
    runner.step();
}

// The hit rectangle follows the anchor point and the scale.
TEST_F(WButtonTest, HitRectangleFollowsAnchorAndScale) {
    // Touches are given in unscaled content sizes. With a middle anchor at scale 1 the button
    // reaches 0.5 to each side, so 0.45 hits and 0.55 misses; at scale 2 it reaches 1, so 0.9 hits
    // and 2.1 misses. With the anchor at 0, 0 it lies wholly to the right of and above its
    // position, with 1, 1 wholly to the left and below.
    struct Case {
        Vec2 anchor;
        float scale;
        Vec2 touchInUnits;  // in content sizes from the button's position
        bool hits;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, 1, {0.45f, 0.45f}, true},   {{0.5f, 0.5f}, 1, {0.55f, 0}, false},
        {{0, 0}, 1, {0.9f, 0.9f}, true},           {{0, 0}, 1, {-0.1f, 0.5f}, false},
        {{1, 1}, 1, {-0.9f, -0.9f}, true},         {{1, 1}, 1, {0.1f, -0.5f}, false},
        {{0.5f, 0.5f}, 2, {0.9f, 0}, true},        {{0.5f, 0.5f}, 2, {0, -2.1f}, false},
    };
    for (const Case& c : cases) {
        int calls = 0;
        WButton* button = addButton(kPlay, "", centre, &calls);
        button->setAnchorPoint(c.anchor);
        button->setScale(c.scale);
        const engine::Size size = button->getContentSize();
        tap(centre + Vec2(c.touchInUnits.x * size.width, c.touchInUnits.y * size.height));
        EXPECT_EQ(calls, c.hits ? 1 : 0) << "anchor " << c.anchor.x << "," << c.anchor.y << " touch "
                                         << c.touchInUnits.x << "," << c.touchInUnits.y;
        // The next case puts its button in the same place, and this one's function points at a
        // counter that ends with the loop round.
        button->removeFromParent();
    }
}

TEST_F(WButtonTest, InvisibleButtonNeverClaimsAndTheTouchGoesOnBelow) {
    int below = 0, above = 0;
    addButton(kPlay, "", centre, &below);
    // Added last, so it lies on top and would take the touch if it were visible.
    WButton* hidden = addButton(kPlay, "", centre, &above);
    hidden->setVisible(false);
    tap(centre);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 1);
    EXPECT_TRUE(shows(hidden, kPlay));
}

TEST_F(WButtonTest, TopOfTwoOverlappingButtonsClaims) {
    int first = 0, second = 0;
    addButton(kPlay, "", centre, &first);
    addButton(kPlay, "", centre + Vec2(10, 0), &second);  // added later: drawn on top
    // Halfway between the two centres, so inside both rectangles.
    tap(centre + Vec2(5, 0));
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
}

TEST_F(WButtonTest, ClaimedTouchNeverReachesTheScreen) {
    // The screen's listener is registered before the button's, yet must come after it: the order
    // follows the scene graph, not the time of registration.
    listenOnScreen();
    int calls = 0;
    addButton(kPlay, "", centre, &calls);
    tap(centre);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(screenTouches, 0);
    tap({20, 20});  // beside the button the screen gets it
    EXPECT_EQ(screenTouches, 1);
}

// A release over the button after it was hidden during the press calls
// nothing and still ends the press.
TEST_F(WButtonTest, HiddenDuringThePressCallsNothing) {
    int calls = 0;
    WButton* button = addButton(kOn, kOff, centre, &calls);
    runner.touchBegan(centre);
    runner.step();
    // Hidden only after the press was claimed, so the release still goes to this button, which has
    // to check its visibility again before calling.
    button->setVisible(false);
    runner.touchEnded(centre);
    runner.step();
    EXPECT_EQ(calls, 0);
}

}  // namespace
