// What the menu tests share: the real App launched headless (first-run
// defaults, audio on the recording device, the home screen running), a way to
// put any menu screen up, touches at design points, and read access to the
// screens' state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/inapp.h"
#include "app/w_audio_control.h"
#include "app/w_button.h"
#include "backend/headless/headless_runner.h"
#include "backend/headless/recording_audio_device.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/director.h"
#include "engine/scene/label.h"
#include "engine/store/user_default.h"
#include "game_fixture.h"
#include "menus/home_scene.h"
#include "menus/score_scene.h"
#include "menus/shop_scene.h"
#include "ride/bike.h"

using namespace lanehop;

namespace lanehop {

// Friend of the three screens: reads their fields.
class MenuTestAccess {
public:
    static Bike* bike(HomeScene* s) { return s->bike; }
    static WButton* backArrow(HomeScene* s) { return s->backArrow; }
    static WButton* nextArrow(HomeScene* s) { return s->nextArrow; }
    static engine::Sprite* character1(HomeScene* s) { return s->character1; }
    static engine::Sprite* character2(HomeScene* s) { return s->character2; }
    static const SettingsPage& page(HomeScene* s) { return s->settingsPage_; }

    static int currentIndex(ShopScene* s) { return s->currentIndex; }
    static Bike* vehicle(ShopScene* s, int i) { return s->vehicles[i]; }
    static engine::Label* nameLabel(ShopScene* s) { return s->nameLabel; }
    static WButton* selectButton(ShopScene* s) { return s->selectButton; }
    static WButton* priceButton(ShopScene* s) { return s->priceButton; }
    static engine::Label* selectLabel(ShopScene* s) { return s->selectLabel; }
    static engine::Label* priceLabel(ShopScene* s) { return s->priceLabel; }
    static engine::Label* moneyLabel(ShopScene* s) { return s->moneyLabel; }
    static const SettingsPage& page(ShopScene* s) { return s->settingsPage_; }

    static engine::Label* scoreLabel(ScoreScene* s) { return s->scoreLabel; }
    static engine::Label* bestLabel(ScoreScene* s) { return s->bestLabel; }
    static engine::Label* moneyLabel(ScoreScene* s) { return s->moneyLabel; }
    static engine::Sprite* headSprite(ScoreScene* s) { return s->headSprite; }
    static WButton* shareVideoButton(ScoreScene* s) { return s->shareVideoButton; }
    static const std::vector<engine::Node*>& shareGroup(ScoreScene* s) { return s->shareGroup; }
    static const std::vector<engine::Node*>& settingGroup(ScoreScene* s) { return s->settingGroup; }
    static const SettingsPage& page(ScoreScene* s) { return s->settingsPage_; }

    template <class S>
    static engine::Sprite* panel(S* s) { return s->background; }
    template <class S>
    static WButton* settingButton(S* s) { return s->settingButton; }
    // The shop's and the results screen's top row: back button, coin, label.
    template <class S>
    static engine::Node* backButton(S* s) { return s->topGroup.at(0); }
    template <class S>
    static const std::vector<engine::Node*>& topGroup(S* s) { return s->topGroup; }
};

}  // namespace lanehop

namespace menutest {

// Panel point -> screen point while the main page is shown (panel at rest).
inline engine::Vec2 onMainPage(float x, float y) { return {x - 480, y}; }
// While a side page is open the panel's left edge is the screen's.
inline engine::Vec2 onSidePage(float x, float y) { return {x, y}; }

// Whether a sprite shows the picture `file`, by the picture's name: a sprite
// made before its atlas page was decoded keeps the copy read from the
// picture's own file, while the cache hands out the page's region from then
// on (texture_cache.cpp), so the two are the same picture, not the same object.
inline bool shows(const engine::Sprite* sprite, const std::string& file) {
    const engine::SpriteFrame* frame = sprite->getSpriteFrame();
    return frame && frame->getTexture() &&
           frame->getTexture()->getKey() == engine::TextureCache::get().addImage(file)->getKey();
}

// Where a node's anchor point is on the screen now.
inline engine::Vec2 onScreen(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

inline engine::UserDefault& store() { return engine::UserDefault::get(); }

class MenuTest : public gametest::GameTest {
protected:
    void SetUp() override { launch(2); }  // the home screen is up and its first sounds are out

    engine::Scene* running() { return engine::Director::get().getRunningScene(); }

    // Puts a screen up at once (no fade) and lets one frame run on it.
    template <class S>
    S* show(S* screen) {
        engine::Director::get().replaceScene(screen, 0.0);
        for (int i = 0; i < 5 && running() != screen; ++i) runner.step();
        EXPECT_EQ(running(), screen);
        runner.step();
        return screen;
    }

    // Runs frames until the fade to the next screen is over.
    engine::Scene* settle() {
        runner.stepSeconds(1.2);
        return running();
    }

    // Began at `from`, one move per point in `moves`, ended at the last.
    void drag(engine::Vec2 from, const std::vector<engine::Vec2>& moves) {
        runner.touchBegan(from);
        runner.step();
        for (engine::Vec2 m : moves) {
            runner.touchMoved(m);
            runner.step();
        }
        runner.touchEnded(moves.empty() ? from : moves.back());
        runner.step();
    }

    backend::RecordingAudioDevice& audio() { return runner.audio(); }
    int plays(const std::string& file) { return audio().countPlays(file); }

};

}  // namespace menutest
