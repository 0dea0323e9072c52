// ShopScene: sells and chooses vehicles; see shop_scene.h.
#include "app/key_controls.h"
#include "menus/shop_scene.h"

#include <cmath>
#include <string>

#include "app/saved_keys.h"
#include "app/w_audio_control.h"
#include "app/w_button.h"
#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/runner/director.h"
#include "engine/store/user_default.h"
#include "menus/home_scene.h"
#include "menus/menu_panel.h"
#include "ride/bike.h"
#include "ride/game_scene.h"

namespace lanehop {

namespace {

constexpr const char* kTag = "ShopScene";
constexpr engine::Color3B kYellow(255, 255, 0);
// With the thirteen vehicles of the catalogue this is 12, the highest index the carousel may
// reach.
constexpr int kLastType = Config::kVehicleCount - 1;
constexpr float kSpacing = 310;
constexpr double kStepSeconds = 0.2;
constexpr float kNameRoom = 320;  // the name board over the display, less its rim

// The centre vehicle stands large and opaque, its neighbours small and faded.
float scaleAt(bool centre) { return centre ? 1.0f : 0.5f; }
// Bike::setOpacity keeps only the low 8 bits of the whole number, so these values must stay within
// 0 to 255; 256 would wrap round to 0 and hide the vehicle.
float opacityAt(bool centre) { return centre ? 255.0f : 150.0f; }

engine::UserDefault& store() { return engine::UserDefault::get(); }

}  // namespace

// The constructor has already put the saved choice into currentIndex, and first replaces it unless
// it is -1. This has to happen before setUp, which places and scales the carousel around
// currentIndex. The value is not range-checked here, so callers pass a valid vehicle index.
ShopScene* ShopScene::scene(int first) {
    auto* shop = new ShopScene();
    if (first != -1) shop->currentIndex = first;
    shop->setUp();
    shop->scheduleUpdate();
    listenForKeys(shop, KeyScreen::Carousel);
    return shop;
}

ShopScene::ShopScene()
    : currentIndex(keys::selected()), visibleSize(engine::Director::get().getVisibleSize()) {}

ShopScene::~ShopScene() = default;

// The order matters: the builders attach their nodes to background, and _changeLabel writes to the
// name label and to both buy buttons, so it can run only once all of them exist.
void ShopScene::setUp() {
    // Coming from the home screen, the music already playing goes on.
    WAudioControl::getInstance()->playBackgroundMusic("Music.mp3", true, {});

    menus::listenForSwipes(this);

    background = menus::addPanel(this, "img_shop_bg.png");
    _addMainPage();
    _addCarousel();
    _addBuyButtons();
    settingsPage_.addNameLabels();
    _changeLabel();
    _playSound();
}

// The centre backing with the name, the settings page, play, and the top row.
void ShopScene::_addMainPage() {
    const float w = visibleSize.width;
    engine::Sprite* backing = menus::addCentreBacking(background);
    settingButton = menus::addButton(background, "menu_icon_settings.png", {w / 5 + 480 - 45, 45},
                                     [this] { onSettingClick(); });

    nameLabel = engine::Label::createWithTTF("MOUNTAINBOARD", "JKPolar.ttf", 45);
    nameLabel->setPosition(backing->getPosition() + engine::Vec2(0, backing->getContentSize().height / 6));
    background->addChild(nameLabel);

    settingsPage_ = SettingsPage::build(background, [this] { onFeedbackClick(); });
    settingGroup = settingsPage_.controls();

    menus::addButton(background, "menu_icon_play.png", {w / 2 + 480, 180}, [this] { onPlayClick(); });
    const menus::TopRow row = menus::addTopRow(background, [this] { onBackClick(); });
    coinIcon = row.coinIcon;
    moneyLabel = row.moneyLabel;
    topGroup = row.group();
}

// The centre slot belongs to currentIndex and the others lie at multiples of 310 from it. With
// currentIndex 5, vehicle 3 sits 620 to the left of the centre and vehicle 6 sits 310 to the
// right.
engine::Vec2 ShopScene::_slotOf(int type) const {
    return {visibleSize.width / 2 + 480 + (type - currentIndex) * kSpacing, visibleSize.height / 2 - 50};
}

void ShopScene::_addCarousel() {
    for (int i = 0; i < Config::kVehicleCount; ++i) {
        Bike* vehicle = Bike::create(i);
        vehicle->setPosition(_slotOf(i));
        background->addChild(vehicle, 50);
        // Bike::create composes the full look and makes the rider visible, so the rider and the
        // shadow are hidden afterwards. A later setType on the vehicle would show the rider again.
        vehicle->setVisiableCharacter(false);
        vehicle->setShadow(false);
        vehicle->setScale(scaleAt(i == currentIndex));
        vehicle->setOpacity(opacityAt(i == currentIndex));
        vehicles[i] = vehicle;
    }
}

// Both buttons stand on the same spot and start hidden; _changeLabel then shows exactly one of
// them, depending on whether the centre vehicle is unlocked.
void ShopScene::_addBuyButtons() {
    const engine::Vec2 at(visibleSize.width / 2 + 480, 350);
    selectButton = WButton::createFromResources("banner_btn_main.png", "banner_btn_main_pressed.png");
    selectButton->setPosition(at);
    selectButton->setVisible(false);
    selectButton->setOnTouchFunc([this] { _selectItem(); });
    background->addChild(selectButton);
    selectLabel = menus::addButtonLabel(selectButton, "SELECT", "FavoritCondC.ttf", 50);
    selectLabel->setColor(kYellow);

    priceButton = WButton::createFromResources("banner_btn_price.png", "banner_btn_price_pressed.png");
    priceButton->setPosition(at);
    priceButton->setVisible(false);
    priceButton->setOnTouchFunc([this] { _unlockItem(); });
    background->addChild(priceButton);
    priceLabel = menus::addButtonLabel(priceButton, "0", "FavoritCondC.ttf", 50);
    priceLabel->setColor(kYellow);
}

// Name, price and the button of the centre vehicle: price (locked), SELECT
// (unlocked) or SELECTED (the chosen one).
void ShopScene::_changeLabel() {
    if (const Vehicle* vehicle = Config::vehicle(currentIndex)) {
        nameLabel->setString(vehicle->shopName);
        menus::fitWidth(nameLabel, kNameRoom);
    }
    // Written for unlocked vehicles too, where it does no harm because the price button is hidden.
    priceLabel->setString(std::to_string(Config::getCoinByID(currentIndex)));
    // The choice is read back from the store, so a vehicle picked with SELECT still shows SELECTED
    // after the player swipes away and returns. The same picture serves both button states, so
    // pressing it again changes nothing on screen.
    if (keys::selected() == currentIndex) {
        selectButton->setFrameResources("banner_btn_selected.png", "banner_btn_selected.png");
        selectLabel->setString("SELECTED");
    } else {
        selectButton->setFrameResources("banner_btn_main.png", "banner_btn_main_pressed.png");
        selectLabel->setString("SELECT");
    }
    const bool unlocked = store().getBoolForKey(keys::unlock(currentIndex), false);
    selectButton->setVisible(unlocked);
    priceButton->setVisible(!unlocked);
}

void ShopScene::_playSound() {
    if (const Vehicle* vehicle = Config::vehicle(currentIndex)) menus::playEffect(vehicle->previewSound);
}

bool ShopScene::touchBegan(engine::Touch* touch, engine::Event*) {
    // The vehicles are hidden while the settings page is open.
    if (!vehicles[0]->isVisible()) return false;
    touchStart = touch->getLocation();
    // Arms one step for this touch. _nextAndBack disarms it, so however far the finger travels,
    // the carousel moves by one vehicle until the next touch begins.
    swipeArmed = true;
    return true;
}

void ShopScene::touchMoved(engine::Touch* touch, engine::Event*) {
    touchCurrent = touch->getLocation();
    if (!swipeArmed) return;
    // The distance is measured from where the touch began, not from the last move, so a slow drag
    // adds up to a swipe as well. Vertical movement is ignored.
    if (std::abs(touchCurrent.x - touchStart.x) < menus::kCarouselSwipe) return;
    // A finger moving right steps back to the previous vehicle.
    _nextAndBack(touchCurrent.x > touchStart.x);
}

// Disarming and the slider sound come before the end check, so a swipe past the first or last
// vehicle is heard once but moves nothing.
void ShopScene::_nextAndBack(bool back) {
    swipeArmed = false;
    menus::playEffect("Slider_1.mp3");
    if (back ? currentIndex < 1 : currentIndex > kLastType - 1) return;
    // Must change before the loop, because _slotOf measures from currentIndex. Going from 4 to 5,
    // vehicle 5 slides from +310 to the centre and vehicle 4 from the centre to -310.
    currentIndex += back ? -1 : 1;
    for (int i = 0; i < Config::kVehicleCount; ++i) {
        const bool centre = i == currentIndex;
        // Each vehicle heads for its own slot, so a swipe that comes before
        // the last step has ended still lands every vehicle on the 310 grid.
        vehicles[i]->runAction(engine::MoveTo::create(kStepSeconds, _slotOf(i)));
        vehicles[i]->runAction(engine::ScaleTo::create(kStepSeconds, scaleAt(centre)));
        // Opacity switches at once, while position and scale take 0.2 seconds.
        vehicles[i]->setOpacity(opacityAt(centre));
    }
    _changeLabel();
    _playSound();
}

void ShopScene::_unlockItem() {
    menus::playEffect("Slider.mp3");
    engine::logDebug(kTag, "buy it....");
    const int coins = keys::money();
    const int price = Config::getCoinByID(currentIndex);
    // Having exactly the price is enough: 300 coins buy a vehicle costing 300 and leave 0. With
    // fewer coins the tap only makes its sound.
    if (coins < price) return;
    {
        // The price and the unlock reach the disk together or not at all.
        engine::UserDefault::Group purchase(store());
        store().setIntegerForKey(keys::MONEY, coins - price);
        store().setBoolForKey(keys::unlock(currentIndex), true);
    }
    // Buying does not choose: the button keeps the SELECT look.
    selectButton->setVisible(true);
    priceButton->setVisible(false);
}

// Saves the centre vehicle as the choice that the next ride reads, and updates the button
// directly, since _changeLabel runs only on set-up and after a step.
void ShopScene::_selectItem() {
    menus::playEffect("Slider.mp3");
    selectButton->setFrameResources("banner_btn_selected.png", "banner_btn_selected.png");
    selectLabel->setString("SELECTED");
    store().setIntegerForKey(keys::SELECT, currentIndex);
}

// Runs every frame, which is why _unlockItem does not touch the coin label after a purchase.
void ShopScene::update(float) { menus::showMoney(moneyLabel, coinIcon); }

// GameScene::scene() is called only on leaving, because building a ride already starts the ride's
// music and moves the saved ambience on to the next one.
void ShopScene::onPlayClick() {
    menus::playLeaveSounds();
    // The ride takes the chosen vehicle, not necessarily the one in the centre.
    menus::goTo(GameScene::scene());
}

void ShopScene::onBackClick() {
    menus::playLeaveSounds();
    menus::goTo(HomeScene::scene());
}

// Switches the vehicle nodes, not their parts, so riders and shadows hidden by _addCarousel stay
// hidden when the vehicles return. Hiding them also stops swipes, because touchBegan checks the
// first vehicle.
void ShopScene::_showVehicles(bool visible) {
    for (Bike* vehicle : vehicles) vehicle->setVisible(visible);
}

void ShopScene::onSettingClick() {
    // Checked before anything else, so a refused page change leaves the vehicles and both groups
    // as they were.
    if (!menus::beginPageChange(background)) return;
    _showVehicles(false);
    menus::slideToSidePage(background, settingButton, [this] { onExitClick(); });
    menus::setAllVisible(settingGroup, true);
    menus::liftTopGroup(topGroup);
}

// Mirrors onSettingClick step by step and hands the settings button the opposite handler; a node
// shown or hidden in one needs its counterpart in the other.
void ShopScene::onExitClick() {
    if (!menus::beginPageChange(background)) return;
    _showVehicles(true);
    menus::slideToMainPage(background, settingButton, [this] { onSettingClick(); });
    menus::setAllVisible(settingGroup, false);
    menus::returnTopGroup(topGroup);
}

void ShopScene::onFeedbackClick() { menus::playEffect("Slider.mp3"); }

}  // namespace lanehop
