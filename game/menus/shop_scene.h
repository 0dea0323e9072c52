// ShopScene: the thirteen vehicles side by side in a carousel, one step per
// swipe. The centre vehicle stands large with its name above it and, below
// it, its price button (locked) or its SELECT button (unlocked). Coins buy,
// SELECT chooses the vehicle of the next ride.
#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "menus/config.h"
#include "menus/settings_page.h"

namespace lanehop {

class Bike;
class WButton;

class ShopScene : public engine::Scene {
public:
    // first: the vehicle to open on; -1 opens on the chosen one.
    static ShopScene* scene(int first);

    bool touchBegan(engine::Touch* touch, engine::Event* event);
    void touchMoved(engine::Touch* touch, engine::Event* event);

    void onPlayClick();
    void onBackClick();
    void onSettingClick();
    void onExitClick();
    void onFeedbackClick();

protected:
    ShopScene();
    ~ShopScene() override;
    void update(float dt) override;
    void setUp();

    void _changeLabel();
    void _playSound();
    void _nextAndBack(bool back);
    void _unlockItem();
    void _selectItem();

    int currentIndex = 0;
    engine::Size visibleSize;
    engine::Label* nameLabel = nullptr;
    engine::Vec2 touchStart;
    engine::Vec2 touchCurrent;
    bool swipeArmed = false;
    engine::Sprite* background = nullptr;
    engine::Sprite* coinIcon = nullptr;
    WButton* settingButton = nullptr;
    WButton* selectButton = nullptr;
    WButton* priceButton = nullptr;
    engine::Label* selectLabel = nullptr;
    engine::Label* priceLabel = nullptr;
    engine::Label* moneyLabel = nullptr;
    Bike* vehicles[Config::kVehicleCount] = {};
    std::vector<engine::Node*> settingGroup;
    std::vector<engine::Node*> topGroup;

private:
    friend class MenuTestAccess;  // the tests read the screen's state

    void _addMainPage();
    void _addCarousel();
    void _addBuyButtons();
    engine::Vec2 _slotOf(int type) const;
    void _showVehicles(bool visible);

    SettingsPage settingsPage_;
};

}  // namespace lanehop
