// ScoreScene: the results screen after every ride. Shows the ride's score,
// the best score and the coins with the rider's animated head, adds the
// ride's coins and raises the best score, and leads on: ride again, home,
// shop. Its panel's left part is either the settings page or the share page
// with a tilted photo of the crash.
#pragma once

#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "menus/settings_page.h"

namespace lanehop {

class WButton;

class ScoreScene : public engine::Scene {
public:
    static ScoreScene* scene();
    // Opens the fonts only this screen uses and draws their glyphs, ahead
    // of it (a ride does it while its crash plays out), so building the
    // screen does neither.
    static void prepareFonts();

    // The ride's end hands over its figures in this order.
    void setMoney(int coins);
    void setScore(int score);
    void setCharacter(int vehicle);

    void onPlayClick();
    void onBackClick();
    void onShopClick();
    void onSettingClick();
    void onShareClick();
    void onExitClick();
    void onTopClick();
    void onShareScreenShotClick();
    void onShareVideoClick();
    void onFeedbackClick();

protected:
    ScoreScene();
    ~ScoreScene() override = default;
    void update(float dt) override;
    void setUp();

    engine::Size visibleSize;
    engine::Sprite* background = nullptr;
    engine::Sprite* coinIcon = nullptr;
    WButton* settingButton = nullptr;
    WButton* shareVideoButton = nullptr;
    engine::Sprite* headSprite = nullptr;
    engine::Label* moneyLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* bestLabel = nullptr;
    std::vector<engine::Node*> settingGroup;
    std::vector<engine::Node*> topGroup;
    std::vector<engine::Node*> shareGroup;

private:
    friend class MenuTestAccess;  // the tests read the screen's state

    void _addHeader();
    void _addButtons();
    void _addSettingsPage();
    void _addTopRow();
    void _addRiderStage();
    void _addSharePage();
    void _addPhoto(engine::Sprite* frame);
    void _runHead(int headSet);

    SettingsPage settingsPage_;
};

}  // namespace lanehop
