// The settings page on the three menu screens: the switches, the slide and
// the screens' differences.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/saved_keys.h"
#include "menu_fixture.h"
#include "menus/config.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using menutest::onScreen;
using menutest::shows;
using menutest::store;
using T = MenuTestAccess;

// What the tests need of one screen's settings page.
struct Probe {
    engine::Scene* scene;
    const SettingsPage* page;
    engine::Sprite* panel;
    WButton* settingButton;
};

// Works for each of the three screen classes because the accessors in T are called with the
// screen's own type. The result keeps the scene as a plain engine::Scene, so a test that needs a
// screen's own members must hold the typed pointer itself.
template <class S>
Probe probe(S* s) {
    return {s, &T::page(s), T::panel(s), T::settingButton(s)};
}

// make() builds a new scene at each call for the entries of kScreens, so state left in one pass's
// page does not carry into the next. The store is shared by the passes of one test.
struct Screen {
    const char* name;
    std::function<Probe()> make;
};
const Screen kScreens[] = {
    {"home", [] { return probe(HomeScene::scene()); }},
    {"shop", [] { return probe(ShopScene::scene(-1)); }},
    {"results", [] { return probe(ScoreScene::scene()); }},
};

// One row per switch, with pointers to members so that the same loop can press either button and
// read the matching volume.
struct Switch {
    const char* key;
    WButton* SettingsPage::*button;
    float (WAudioControl::*volume)() const;
};
const Switch kSwitches[] = {
    {keys::SOUND, &SettingsPage::soundSwitch, &WAudioControl::getVolumeEffect},
    {keys::MUSIC, &SettingsPage::musicSwitch, &WAudioControl::getVolumeBackground},
};

// Relies on the state label being the button's first child. If another kind of node came first,
// the cast would give null and the callers would dereference it.
engine::Label* stateLabelOf(WButton* button) {
    return dynamic_cast<engine::Label*>(button->getChildren().at(0).get());
}

class SettingsPageTest : public menutest::MenuTest {
protected:
    // Leaves the page fully open: 0.6 s outlasts the slide. The events are cleared last, so the
    // sound of opening does not count in what a test then checks.
    Probe open(const Screen& screen) {
        Probe p = screen.make();
        show(p.scene);
        tap(onScreen(p.settingButton));
        runner.stepSeconds(0.6);
        audio().clearEvents();
        return p;
    }
    // With the panel placed by its centre, its right edge is at screen x 640 at rest and its left
    // edge at 0 when open. It therefore slides by its width less 640: the settings button's move
    // from 83 to 563 is 480, which fits a width of 1120.
    bool atRest(const Probe& p) { return p.panel->getPosition() == Vec2(640 - p.panel->getContentSize().width / 2, 568); }
    bool opened(const Probe& p) { return p.panel->getPosition() == Vec2(p.panel->getContentSize().width / 2, 568); }
};

TEST_F(SettingsPageTest, SwitchPressedTwiceReturnsKeyPictureLabelAndVolume) {
    for (const Screen& screen : kScreens) {
        for (const Switch& sw : kSwitches) {
            const Probe p = open(screen);
            WButton* button = p.page->*sw.button;
            const auto volume = [&] { return (WAudioControl::getInstance()->*sw.volume)(); };
            // Off comes first because the switches start on. The second press turns the key on
            // again, which also gives the next screen in the loop the same start.
            const bool states[] = {false, true};
            for (bool on : states) {
                tap(onScreen(button));
                SCOPED_TRACE(std::string(screen.name) + " " + sw.key + (on ? " on" : " off"));
                // The default is the opposite of what is expected, so a key that was not written
                // fails the check instead of passing by its default.
                EXPECT_EQ(store().getBoolForKey(sw.key, !on), on);
                EXPECT_TRUE(shows(button, on ? "settings_switch_on.png" : "settings_switch_off.png"));
                EXPECT_EQ(stateLabelOf(button)->getString(), on ? "ON" : "OFF");
                EXPECT_EQ(volume(), on ? 1.0f : 0.0f);
            }
            EXPECT_TRUE(audio().playedFiles().empty()) << "a switch makes no click";
        }
    }
}

// The music plays on, silent, while switched off.
TEST_F(SettingsPageTest, MusicSwitchReachesTheMusicThatPlays) {
    const Probe p = open(kScreens[0]);
    int musicId = 0;
    for (const auto& [id, sound] : audio().sounds())
        if (sound.file == "Music.mp3") musicId = id;
    // Zero stands for not found. The checks below look up this same id after each press, so they
    // see the volume of the sound already playing and not that of a restarted one.
    ASSERT_NE(musicId, 0);
    tap(onScreen(p.page->musicSwitch));
    EXPECT_EQ(audio().sounds().at(musicId).volume, 0.0f);
    tap(onScreen(p.page->musicSwitch));
    EXPECT_EQ(audio().sounds().at(musicId).volume, 1.0f);
}

TEST_F(SettingsPageTest, SwitchesAreBuiltFromTheSavedKeys) {
    // Saved before make(), since the page must pick the key up while it is built. The sound key
    // stays unset and is expected to count as on.
    store().setBoolForKey(keys::MUSIC, false);
    for (const Screen& screen : kScreens) {
        const Probe p = screen.make();
        show(p.scene);
        EXPECT_TRUE(shows(p.page->musicSwitch, "settings_switch_off.png")) << screen.name;
        EXPECT_EQ(stateLabelOf(p.page->musicSwitch)->getString(), "OFF") << screen.name;
        EXPECT_TRUE(shows(p.page->soundSwitch, "settings_switch_on.png")) << screen.name;
        EXPECT_EQ(stateLabelOf(p.page->soundSwitch)->getString(), "ON") << screen.name;
    }
}

TEST_F(SettingsPageTest, ReleaseOutsideASwitchChangesNothing) {
    const Probe p = open(kScreens[1]);
    const Vec2 at = onScreen(p.page->soundSwitch);
    // The release is a full switch height from the press, so it lies beyond the switch's edge
    // wherever inside it the press began.
    drag(at, {at + Vec2(0, p.page->soundSwitch->getContentSize().height)});
    EXPECT_TRUE(store().getBoolForKey(keys::SOUND, true));
    EXPECT_EQ(WAudioControl::getInstance()->getVolumeEffect(), 1.0f);
}

TEST_F(SettingsPageTest, DoubleTapDuringTheSlideOpensOnceAndTheSameButtonCloses) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const Probe p = screen.make();
        show(p.scene);
        audio().clearEvents();
        const Vec2 settings(83, 45), close(563, 45);  // the button rides with the panel
        EXPECT_EQ(onScreen(p.settingButton), settings);
        tap(settings);
        runner.stepSeconds(0.1);
        // The position is asked for again because the button has moved since the first tap; the
        // old coordinates could miss it and prove nothing.
        tap(onScreen(p.settingButton));  // still sliding: ignored
        // A second accepted tap would have played the slide sound again.
        EXPECT_EQ(plays("Slider.mp3"), 1);
        runner.stepSeconds(0.5);
        EXPECT_TRUE(opened(p));
        EXPECT_TRUE(shows(p.settingButton, "menu_icon_close.png"));
        EXPECT_EQ(onScreen(p.settingButton), close);

        tap(close);
        runner.step(3);  // 0.05 s, no easing
        EXPECT_TRUE(atRest(p));
        EXPECT_TRUE(shows(p.settingButton, "menu_icon_settings.png"));
        // One sound for opening and one for closing, counted since the clear before the first tap.
        EXPECT_EQ(plays("Slider.mp3"), 2);
        tap(settings);  // and open again
        runner.stepSeconds(0.6);
        EXPECT_TRUE(opened(p));
    }
}

TEST_F(SettingsPageTest, FeedbackClicks) {
    for (const Screen& screen : kScreens) {
        const Probe p = open(screen);
        int feedbacks = 0;
        Inapp::setObserver([&](Inapp::Hook hook, int) { feedbacks += hook == Inapp::Hook::FeedbackClick; });
        tap(onScreen(p.page->feedbackButton));
        // The observer holds a reference to this pass's counter, so it has to go before the
        // counter does.
        Inapp::setObserver({});
        EXPECT_EQ(audio().playedFiles(), std::vector<std::string>{"Slider.mp3"}) << screen.name;
        // Only the results screen passes it on to the platform.
        EXPECT_EQ(feedbacks, std::string(screen.name) == "results" ? 1 : 0) << screen.name;
    }
}

TEST_F(SettingsPageTest, HomeHidesItsArrowsWhileOpen) {
    // Vehicle 4 has neighbours on both sides, so both arrows have somewhere to lead when they come
    // back.
    store().setIntegerForKey(keys::SELECT, 4);
    auto* home = HomeScene::scene();
    // make() hands back the scene built above instead of a new one, because the arrows are reached
    // through the typed pointer.
    const Probe p = open({"home", [home] { return probe(home); }});
    EXPECT_FALSE(T::backArrow(home)->isVisible());
    EXPECT_FALSE(T::nextArrow(home)->isVisible());
    // The arrows are checked right after the tap, with no wait for a slide to finish.
    tap(onScreen(p.settingButton));
    EXPECT_TRUE(T::backArrow(home)->isVisible());
    EXPECT_TRUE(T::nextArrow(home)->isVisible());
}

TEST_F(SettingsPageTest, ShopHidesItsVehiclesAndLiftsItsTopRowWhileOpen) {
    auto* shop = ShopScene::scene(-1);
    const Probe p = open({"shop", [shop] { return probe(shop); }});
    for (int i = 0; i < Config::kVehicleCount; ++i) EXPECT_FALSE(T::vehicle(shop, i)->isVisible()) << i;
    // The top row goes by opacity while the vehicles go by visibility, so each needs its own
    // check. The 0.3 s after the closing tap lets the row come back to full opacity.
    for (engine::Node* node : T::topGroup(shop)) EXPECT_EQ(node->getOpacity(), 0);
    tap(onScreen(p.settingButton));
    runner.stepSeconds(0.3);
    for (int i = 0; i < Config::kVehicleCount; ++i) EXPECT_TRUE(T::vehicle(shop, i)->isVisible()) << i;
    for (engine::Node* node : T::topGroup(shop)) EXPECT_EQ(node->getOpacity(), 255);
    for (WButton* control : {p.page->soundSwitch, p.page->musicSwitch, p.page->feedbackButton})
        EXPECT_FALSE(control->isVisible());  // hidden after the first close
}

}  // namespace
