// HomeScene: the title screen. The logo flies in, the two riders stand by,
// and a one-vehicle carousel browses the thirteen vehicles by swipe or by its
// arrows; the rider of the shown vehicle is animated, the other greyed. Play
// rides the shown vehicle, or opens the shop on it while it is locked.
//
// Every control hangs on one wide panel (menu_panel.h); the settings button
// slides it right to show the settings page on its left part.
#pragma once

#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "menus/settings_page.h"

namespace lanehop {

class Bike;
class WButton;

class HomeScene : public engine::Scene {
public:
    static HomeScene* scene();

    bool touchBegan(engine::Touch* touch, engine::Event* event);
    void touchMoved(engine::Touch* touch, engine::Event* event);

    void onPlayClick();
    void onShopClick();
    void onTopClick();
    void onSettingClick();
    void onExitClick();
    void onFeedbackClick();

protected:
    HomeScene();
    ~HomeScene() override;
    void setUp();

    void _nextAndBack(bool next);
    void _changeCharacter(bool firstCharacter);
    void _playSound();

    engine::Size visibleSize;
    engine::Vec2 touchStart;
    engine::Vec2 touchCurrent;
    bool swipeArmed = false;
    Bike* bike = nullptr;
    WButton* settingButton = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* character1 = nullptr;
    engine::Sprite* character2 = nullptr;
    WButton* backArrow = nullptr;
    WButton* nextArrow = nullptr;

private:
    friend class MenuTestAccess;  // the tests read the screen's state

    void _addButtons();
    void _addCharacters();
    void _addLogo();
    void _addCarousel();
    void _showArrows();

    SettingsPage settingsPage_;
};

}  // namespace lanehop
