// The window's pause: only the player's own pause shows the panel, coming
// back from away goes on at once, the panel's words follow the player's
// input, and the tap that ends a pause is the panel's alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/sdl/pause_rules.h"

namespace {

using backend::PauseRules;
using engine::InputEvent;
using Kind = engine::InputEvent::Kind;

InputEvent touch(Kind kind, int id) { return InputEvent::touch(kind, id, {320, 568}); }

TEST(PauseRules, OnlyThePlayersOwnPauseShowsThePanel) {
    PauseRules pause;
    pause.setAway(true);
    EXPECT_TRUE(pause.stopped());
    EXPECT_FALSE(pause.panelShown()) << "a tab left or a phone locked shows no panel";
    pause.setAway(false);
    EXPECT_FALSE(pause.stopped()) << "coming back goes on at once";

    pause.togglePlayerPause();
    EXPECT_TRUE(pause.stopped());
    EXPECT_TRUE(pause.panelShown());
    pause.setAway(true);
    pause.setAway(false);
    EXPECT_TRUE(pause.stopped()) << "the player's pause outlasts a trip away";
    EXPECT_TRUE(pause.panelShown());
    pause.togglePlayerPause();
    EXPECT_FALSE(pause.stopped());
}

// The words speak to the device: a phone (or a touch screen pointed at by
// finger) is told to tap even though a key paused it; a desktop the key;
// a pad's Start, Start.
TEST(PauseRules, ThePanelSpeaksToTheDevice) {
    using Input = PauseRules::Input;
    struct Case {
        Input device;
        std::vector<Input> pointing;
        Input pausedBy;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {Input::Keys, {}, Input::Keys, "P OR ESC TO GO ON"},
        {Input::Touch, {}, Input::Keys, "TAP TO GO ON"},
        {Input::Keys, {Input::Touch}, Input::Keys, "TAP TO GO ON"},
        {Input::Touch, {Input::Keys}, Input::Keys, "P OR ESC TO GO ON"},
        {Input::Touch, {Input::Touch}, Input::Pad, "START TO GO ON"},
        {Input::Keys, {}, Input::Pad, "START TO GO ON"},
    };
    for (const Case& c : cases) {
        PauseRules pause(c.device);
        for (Input pointer : c.pointing) pause.notePointer(pointer);
        pause.togglePlayerPause(c.pausedBy);
        EXPECT_EQ(pause.hint(), c.hint);
    }
}

TEST(PauseRules, TheTapThatEndsThePauseIsThePanelsAlone) {
    PauseRules pause;
    EXPECT_FALSE(pause.takes(touch(Kind::TouchBegan, 3))) << "not paused: the game's";
    EXPECT_FALSE(pause.takes(touch(Kind::TouchEnded, 3)));

    pause.togglePlayerPause();
    EXPECT_TRUE(pause.takes(touch(Kind::TouchBegan, 1)));
    EXPECT_TRUE(pause.takes(touch(Kind::TouchMoved, 1)));
    EXPECT_TRUE(pause.stopped()) << "the pause goes on until the finger is lifted";
    EXPECT_TRUE(pause.takes(touch(Kind::TouchEnded, 1)));
    EXPECT_FALSE(pause.stopped()) << "the tap went on";
    EXPECT_FALSE(pause.takes(touch(Kind::TouchBegan, 2))) << "the next touch is the game's";
}

TEST(PauseRules, ATouchBegunOnThePanelStaysItsAfterAKeyGoesOn) {
    PauseRules pause;
    pause.togglePlayerPause();
    EXPECT_TRUE(pause.takes(touch(Kind::TouchBegan, 1)));
    pause.togglePlayerPause();  // P goes on while the finger is still down
    EXPECT_FALSE(pause.stopped());
    EXPECT_TRUE(pause.takes(touch(Kind::TouchMoved, 1))) << "the game never sees half a touch";
    EXPECT_TRUE(pause.takes(touch(Kind::TouchEnded, 1)));
    EXPECT_FALSE(pause.takes(touch(Kind::TouchEnded, 1)));
}

TEST(PauseRules, ATouchFromBeforeThePauseDoesNotEndIt) {
    PauseRules pause;
    EXPECT_FALSE(pause.takes(touch(Kind::TouchBegan, 5)));
    pause.togglePlayerPause();
    EXPECT_FALSE(pause.takes(touch(Kind::TouchEnded, 5)));
    EXPECT_TRUE(pause.stopped()) << "only a tap that began on the panel goes on";
    EXPECT_FALSE(pause.takes(InputEvent::keyPress(engine::Key::Space)));
}

TEST(PauseRules, AwayATapDoesNothing) {
    PauseRules pause;
    pause.setAway(true);
    EXPECT_FALSE(pause.takes(touch(Kind::TouchBegan, 1)));
    EXPECT_FALSE(pause.takes(touch(Kind::TouchEnded, 1)));
    EXPECT_TRUE(pause.stopped());
}

}  // namespace
