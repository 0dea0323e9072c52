// PauseRules: when the window's game stands still and what the player sees
// then. It stands still while the player paused it (P, Esc, the pad's
// Start) or while the window is away (minimised, hidden, out of focus: a
// browser tab left, a phone locked). Only the player's own pause shows the
// pause panel; coming back from away goes on at once. The panel says how to
// go on in the player's own input: "TAP TO GO ON" after a touch, the key
// after the keyboard or the mouse, Start after a pad. A tap ends the
// player's pause, and that tap is the panel's alone: none of its touch
// reaches the game, not even the part that comes after the pause.
#pragma once

#include <set>

#include "engine/input/input_event.h"

namespace backend {

class PauseRules {
public:
    enum class Input { Touch, Keys, Pad };

    // How the player points (Touch, or Keys for a mouse); before any
    // pointing: the device's likely way.
    explicit PauseRules(Input pointer = Input::Keys) : pointer_(pointer) {}

    void notePointer(Input pointer) { pointer_ = pointer; }
    // P or Esc (Keys), or a pad's Start (Pad).
    void togglePlayerPause(Input by = Input::Keys) {
        paused_ = !paused_;
        pausedBy_ = by;
    }
    void setAway(bool away) { away_ = away; }
    // True for an event that is the pause panel's (the game must not see it);
    // a tap on the panel ends the player's pause.
    bool takes(const engine::InputEvent& event);

    bool stopped() const { return paused_ || away_; }
    bool pausedByPlayer() const { return paused_; }
    bool panelShown() const { return paused_; }
    // The line under "PAUSED".
    const char* hint() const;

private:
    Input pointer_;
    Input pausedBy_ = Input::Keys;
    bool paused_ = false, away_ = false;
    std::set<int> panelTouches_;  // touches that began on the panel, until they end
};

}  // namespace backend
