// The menu screens' shared panel, slide and top row; see menu_panel.h.
#include "menus/menu_panel.h"

#include <utility>

#include "app/cus_sprite.h"
#include "app/saved_keys.h"
#include "app/w_audio_control.h"
#include "app/w_button.h"
#include "engine/actions/action.h"
#include "engine/runner/director.h"
#include "engine/scene/layer_color.h"
#include "engine/store/user_default.h"

namespace lanehop {

namespace menus {

namespace {

constexpr engine::Color4B kBackdrop(70, 116, 232, 255);
constexpr engine::Color3B kCoinYellow(255, 255, 0);
constexpr double kOpenSeconds = 0.5;
constexpr double kCloseSeconds = 0.05;
constexpr float kOvershootRoom = 480;  // the side page's width: more than the elastic slide overshoots
constexpr float kEdgeColumns = 4;       // of the side page: its backdrop alone, no star nor circle edge
constexpr float kTopLift = 100;
constexpr float kCoinGap = 5;       // between the coin icon and its count
constexpr float kScreenMargin = 8;  // a count keeps this far from the screen's right edge
constexpr float kButtonLabelMargin = 30;

engine::Size visibleSize() { return engine::Director::get().getVisibleSize(); }

}  // namespace

engine::Sprite* addPanel(engine::Scene* scene, const std::string& file) {
    scene->addChild(engine::LayerColor::create(kBackdrop));
    // The elastic slide to the side page overshoots: for a few frames the
    // panel's left edge stands right of the screen's. Behind it, on the
    // backdrop, lies the side page's own first columns stretched across
    // the room: whatever the panel's place, the strip meets the page's edge
    // in its own colours, so the overshoot shows more of the page, never a
    // seam nor a flat strip of backdrop.
    const engine::Size screen = visibleSize();
    engine::Sprite* edge = engine::Sprite::create(file, engine::Rect(0, 0, kEdgeColumns, screen.height));
    edge->setScaleX(kOvershootRoom / kEdgeColumns);
    edge->setAnchorPoint({0, 0.5f});
    edge->setPosition(0, screen.height / 2);
    scene->addChild(edge);
    engine::Sprite* panel = engine::Sprite::create(file);
    panel->setPosition(panelRestPosition(panel));
    scene->addChild(panel);
    return panel;
}

engine::Vec2 panelRestPosition(const engine::Node* panel) {
    const engine::Size screen = visibleSize();
    return {screen.width - panel->getContentSize().width / 2, screen.height / 2};
}

engine::Vec2 panelOpenPosition(const engine::Node* panel) {
    return {panel->getContentSize().width / 2, visibleSize().height / 2};
}

bool beginPageChange(const engine::Node* panel) {
    if (panel->getNumberOfRunningActions() > 0) return false;
    playEffect("Slider.mp3");
    return true;
}

// The button is rebound only when the slide has ended, so a second tap
// during the slide meets the guard above and not the other page change.
void slideToSidePage(engine::Node* panel, WButton* settingButton, std::function<void()> onClose) {
    settingButton->setFrameResources("menu_icon_close.png", "");
    panel->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::MoveTo::create(kOpenSeconds, panelOpenPosition(panel))),
        engine::CallFunc::create([settingButton, onClose] { settingButton->setOnTouchFunc(onClose); })));
}

void slideToMainPage(engine::Node* panel, WButton* settingButton, std::function<void()> onOpen) {
    settingButton->setFrameResources("menu_icon_settings.png", "");
    panel->runAction(engine::Sequence::create(
        engine::MoveTo::create(kCloseSeconds, panelRestPosition(panel)),
        engine::CallFunc::create([settingButton, onOpen] { settingButton->setOnTouchFunc(onOpen); })));
}

WButton* addButton(engine::Node* panel, const std::string& file, engine::Vec2 position, std::function<void()> onClick) {
    WButton* button = WButton::createFromResources(file, "");
    button->setPosition(position);
    button->setOnTouchFunc(std::move(onClick));
    panel->addChild(button);
    return button;
}

engine::Sprite* addCentreBacking(engine::Node* panel) {
    const engine::Size screen = visibleSize();
    engine::Sprite* backing = CusSprite::create("menu_center_back.png");
    const engine::Size size = backing->getContentSize();
    backing->setPosition(screen.width / 2 + 480, screen.height - size.height / 2);
    backing->setScaleX((screen.width / 3) / size.width);
    panel->addChild(backing);
    return backing;
}

std::vector<engine::Node*> TopRow::group() const { return {backButton, coinIcon, moneyLabel}; }

TopRow addTopRow(engine::Node* panel, std::function<void()> onBackClick) {
    const engine::Size screen = visibleSize();
    TopRow row;
    row.backButton = addButton(panel, "menu_icon_back.png", {}, std::move(onBackClick));
    const engine::Size back = row.backButton->getContentSize();
    row.backButton->setPosition(back.width / 2 + 480 + 60, screen.height - back.height / 2 - 50);

    row.coinIcon = engine::Sprite::create("menu_coin.png");
    row.coinIcon->setPosition(screen.width + 480 - 150, row.backButton->getPositionY());
    panel->addChild(row.coinIcon);

    row.moneyLabel = engine::Label::createWithTTF("0", "JKPolar.ttf", 50);
    placeBesideCoin(row.moneyLabel, row.coinIcon);
    row.moneyLabel->setColor(kCoinYellow);
    panel->addChild(row.moneyLabel);
    return row;
}

void setAllVisible(const std::vector<engine::Node*>& nodes, bool visible) {
    for (engine::Node* node : nodes) node->setVisible(visible);
}

void liftTopGroup(const std::vector<engine::Node*>& group) {
    for (engine::Node* node : group)
        node->runAction(engine::Spawn::create(engine::MoveBy::create(0.2, {0, kTopLift}), engine::FadeOut::create(0.25)));
}

void returnTopGroup(const std::vector<engine::Node*>& group) {
    for (engine::Node* node : group)
        node->runAction(engine::Spawn::create(engine::MoveBy::create(0.2, {0, -kTopLift}), engine::FadeIn::create(0.15)));
}

void showMoney(engine::Label* moneyLabel, const engine::Node* coinIcon) {
    moneyLabel->setString(std::to_string(keys::money()));
    placeBesideCoin(moneyLabel, coinIcon);
}

namespace {

float coinLabelLeft(const engine::Node* coinIcon) {
    return coinIcon->getPositionX() + coinIcon->getContentSize().width / 2 + kCoinGap;
}

// The room from the label's left edge to the screen's right edge, less a
// margin; the top row's parent is the panel, whose right edge is the
// screen's at rest.
float roomRightOf(float left, const engine::Node* coinIcon) {
    const engine::Node* parent = coinIcon->getParent();
    const float right = parent && parent->getContentSize().width > 0 ? parent->getContentSize().width : visibleSize().width;
    return right - kScreenMargin - left;
}

}  // namespace

void fitWidth(engine::Label* label, float room) {
    const float width = label->getContentSize().width;
    label->setSmoothScaling(true);
    label->setScale(width > room && width > 0 ? room / width : 1.0f);
}

void placeBesideCoin(engine::Label* moneyLabel, const engine::Node* coinIcon) {
    const float left = coinLabelLeft(coinIcon);
    fitWidth(moneyLabel, roomRightOf(left, coinIcon));
    moneyLabel->setPosition(left + moneyLabel->getContentSize().width * moneyLabel->getScaleX() / 2,
                            coinIcon->getPositionY() - 3);
}

void growBesideCoin(engine::Label* coinLabel, const engine::Node* coinIcon) {
    const float left = coinLabelLeft(coinIcon);
    fitWidth(coinLabel, roomRightOf(left, coinIcon));
    const float shown = coinLabel->getContentSize().width * coinLabel->getScaleX();
    if (shown > 0) coinLabel->setAnchorPoint({(coinLabel->getPositionX() - left) / shown, 0.5f});
}

engine::Label* addButtonLabel(engine::Node* button, const std::string& text, const std::string& font, float size) {
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    const engine::Size face = button->getContentSize();
    label->setPosition(face.width / 2, face.height / 2 - 3);
    // The pictures' faces end short of their drop shadows; a label keeps
    // clear of the face's rounded ends.
    fitWidth(label, face.width - kButtonLabelMargin * 2);
    button->addChild(label);
    return label;
}

void playEffect(const std::string& file) { WAudioControl::getInstance()->playEffectSound(file, false, {}); }

void playLeaveSounds() {
    playEffect("Slider.mp3");
    playEffect("Landing.mp3");
}

void goTo(engine::Scene* scene) { engine::Director::get().replaceScene(scene, 1.0); }

}  // namespace menus

}  // namespace lanehop
