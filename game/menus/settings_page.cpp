// The settings page; see settings_page.h.
#include "menus/settings_page.h"

#include <utility>

#include "app/saved_keys.h"
#include "app/w_audio_control.h"
#include "app/w_button.h"
#include "engine/scene/label.h"
#include "engine/store/user_default.h"
#include "menus/menu_panel.h"

namespace lanehop {

namespace {

// Builds the sound, music and feedback controls and keeps each switch's picture, label, saved flag
// and volume in step. A constant row describes a switch, and makeSwitch turns it into a button
// whose touch calls toggle with that same row. build must run before addNameLabels, which uses the
// buttons it creates.
constexpr const char* kFont = "JKPolar.ttf";
constexpr const char* kSwitchOn = "settings_switch_on.png";
constexpr const char* kSwitchOff = "settings_switch_off.png";

// One row per switch of the page.
struct SwitchRow {
    const char* key;
    const char* name;
    void (WAudioControl::*setVolume)(float);
    engine::Vec2 position;  // on the panel
};

// The touch closure keeps a reference to its row, so the rows must outlive every button; constants
// at namespace scope do.
constexpr SwitchRow kSound{keys::SOUND, "SOUND", &WAudioControl::setVolumeEffect, {130, 950}};
constexpr SwitchRow kMusic{keys::MUSIC, "MUSIC", &WAudioControl::setVolumeBackground, {360, 950}};

// A switch that was never saved reads as on.
bool readSwitch(const SwitchRow& row) { return engine::UserDefault::get().getBoolForKey(row.key, true); }

const char* stateText(bool on) { return on ? "ON" : "OFF"; }

// Flips the saved switch, then shows and applies its new state.
void toggle(const SwitchRow& row, WButton* button, engine::Label* stateLabel) {
    const bool wasOn = readSwitch(row);
    engine::UserDefault::get().setBoolForKey(row.key, !wasOn);
    // wasOn is the state before the touch, so the choices look inverted: a switch that was on gets
    // the off picture and volume 0.
    button->setFrameResources(wasOn ? kSwitchOff : kSwitchOn, "");
    (WAudioControl::getInstance()->*row.setVolume)(wasOn ? 0.0f : 1.0f);
    stateLabel->setString(stateText(readSwitch(row)));
}

// Takes only the look from the saved flag; no volume is set until the first touch.
WButton* makeSwitch(const SwitchRow& row, engine::Node* panel) {
    const bool on = readSwitch(row);
    WButton* button = WButton::createFromResources(on ? kSwitchOn : kSwitchOff, "");
    engine::Label* stateLabel = menus::addButtonLabel(button, stateText(on), kFont, 50);
    button->setPosition(row.position);
    panel->addChild(button);
    button->enableChangeFrame(false);
    button->enableReverse(true);
    // The closure lives in the button and the label is the button's child,
    // so both pointers live as long as the closure.
    button->setOnTouchFunc([&row, button, stateLabel] { toggle(row, button, stateLabel); });
    return button;
}

void addNameLabel(WButton* button, const char* name) {
    engine::Label* label = engine::Label::createWithTTF(name, kFont, 40);
    // Negative y puts the name below the button: a label 40 high is centred at -28, leaving a gap
    // of 8.
    label->setPosition(button->getContentSize().width / 2, -label->getContentSize().height / 2 - 8);
    button->addChild(label);
}

}  // namespace

SettingsPage SettingsPage::build(engine::Node* panel, std::function<void()> onFeedbackClick) {
    SettingsPage page;
    page.soundSwitch = makeSwitch(kSound, panel);
    page.musicSwitch = makeSwitch(kMusic, panel);
    page.feedbackButton = WButton::createFromResources("settings_button2.png", "");
    page.feedbackButton->setPosition(245, 400);
    page.feedbackButton->setOnTouchFunc(std::move(onFeedbackClick));
    panel->addChild(page.feedbackButton);
    menus::addButtonLabel(page.feedbackButton, "FEEDBACK", kFont, 50);
    return page;
}

void SettingsPage::addNameLabels() const {
    addNameLabel(soundSwitch, kSound.name);
    addNameLabel(musicSwitch, kMusic.name);
}

std::vector<engine::Node*> SettingsPage::controls() const { return {soundSwitch, musicSwitch, feedbackButton}; }

}  // namespace lanehop
