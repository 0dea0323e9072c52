// The settings page on the left part of every menu screen's panel: the SOUND
// and MUSIC switches and the FEEDBACK button. Each switch flips its saved
// switch, its picture, its "ON"/"OFF" label and its volume at once, and
// plays no click of its own.
//
// A recording row is not offered: the recording switch is never written by
// the game, so the page would only show a switch that does nothing.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/node.h"

namespace lanehop {

class WButton;

struct SettingsPage {
    WButton* soundSwitch = nullptr;
    WButton* musicSwitch = nullptr;
    WButton* feedbackButton = nullptr;

    // Builds the page from the saved switches and adds the SOUND switch, the
    // MUSIC switch and the FEEDBACK button to the panel, in that order.
    static SettingsPage build(engine::Node* panel, std::function<void()> onFeedbackClick);
    // The name under each switch; the screens add them last.
    void addNameLabels() const;
    // SOUND switch, MUSIC switch, FEEDBACK button.
    std::vector<engine::Node*> controls() const;
};

}  // namespace lanehop
