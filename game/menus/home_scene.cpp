// HomeScene: the title screen; see home_scene.h.
#include "app/key_controls.h"
#include "menus/home_scene.h"

#include "app/inapp.h"
#include "app/saved_keys.h"
#include "app/w_audio_control.h"
#include "app/w_button.h"
#include "app/w_support.h"
#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/runner/director.h"
#include "engine/scene/sprite_frame.h"
#include "engine/store/user_default.h"
#include "menus/config.h"
#include "menus/menu_panel.h"
#include "menus/shop_scene.h"
#include "ride/bike.h"
#include "ride/game_scene.h"

namespace lanehop {

namespace {

constexpr const char* kTag = "HomeScene";
constexpr engine::Color3B kGrey(210, 210, 210);
constexpr engine::Color3B kArrowYellow(255, 255, 0);
// Types run from 0 to this value inclusive; the carousel's bounds and the arrows both rely on it.
constexpr int kLastType = Config::kVehicleCount - 1;
// Swipes start only in the band where the vehicle stands (screen y).
constexpr float kSwipeBandLow = 100, kSwipeBandHigh = 400;

// One rider character of the screen: its picture pattern and first frame.
struct Character {
    const char* pattern;
    const char* firstFrame;
};
constexpr Character kCharacter1{"home_char1_%d.png", "home_char1_1.png"};
constexpr Character kCharacter2{"home_char2_%d.png", "home_char2_1.png"};

// Frames 1 to 6 at 0.1 s each, so one cycle takes 0.6 s. Each call builds a new action for the one
// sprite that will run it.
engine::Action* characterAnimation(const Character& c) {
    return engine::RepeatForever::create(WSupport::createAnimateFrom(c.pattern, 1, 6, 0.1f));
}

// The catalogue says who rides each vehicle.
bool ridesFirstCharacter(int type) {
    // A type the catalogue does not know yields null and so counts as the second character's.
    const Vehicle* vehicle = Config::vehicle(type);
    return vehicle && vehicle->riderSet == 1;
}

// A vehicle whose key was never stored reads as locked.
bool isUnlocked(int type) { return engine::UserDefault::get().getBoolForKey(keys::unlock(type), false); }

// Greys `resting` on its first frame and animates `active`, unless `active`
// is already the animated one.
void swapAnimated(engine::Sprite* resting, const Character& restingLook, engine::Sprite* active,
                  const Character& activeLook) {
    // A resting sprite without actions means the swap was already made. This works because both
    // characters start out animated, so the first call always gets through, and afterwards only
    // one of the two has a running action.
    if (resting->getNumberOfRunningActions() == 0) return;
    resting->stopAllActions();
    // Stopping the animation leaves whichever frame was showing, so the first frame is put back by
    // hand.
    resting->setSpriteFrame(engine::SpriteFrame::create(restingLook.firstFrame));
    resting->setColor(kGrey);
    // On the first swap `active` is already animated; without this stop it would run two frame
    // animations at once.
    active->stopAllActions();
    active->runAction(characterAnimation(activeLook));
    active->setColor(engine::Color3B::white());
}

}  // namespace

HomeScene* HomeScene::scene() {
    auto* home = new HomeScene();
    home->setUp();
    listenForKeys(home, KeyScreen::Carousel);
    return home;
}

HomeScene::HomeScene() : visibleSize(engine::Director::get().getVisibleSize()) {}

HomeScene::~HomeScene() = default;

// The order matters. The panel comes first because everything else hangs on it, and the bike must
// exist before _changeCharacter and _showArrows, which read its type. The _changeCharacter call
// also plays the slider and preview sounds as the screen opens.
void HomeScene::setUp() {
    // Coming back from the shop, the music already playing goes on.
    WAudioControl::getInstance()->playBackgroundMusic("Music.mp3", true, {});

    menus::listenForSwipes(this);

    background = menus::addPanel(this, "img_home_bg.png");
    _addButtons();
    _addCharacters();
    settingsPage_ = SettingsPage::build(background, [this] { onFeedbackClick(); });
    _addLogo();
    _addCarousel();
    _changeCharacter(ridesFirstCharacter(bike->getType()));
    _showArrows();
    settingsPage_.addNameLabels();
}

void HomeScene::_addButtons() {
    const float w = visibleSize.width;
    // Positions are in panel coordinates: the main page begins 480 points in, so 480 is added to
    // each screen x. With a width of 640 this button stands at 128 + 480 - 45 = 563, 83 points
    // from the page's left edge, and the shop button at 1037, 83 points from its right edge.
    settingButton = menus::addButton(background, "menu_icon_settings.png", {w / 5 + 480 - 45, 45},
                                     [this] { onSettingClick(); });
    menus::addButton(background, "menu_icon_gamecenter.png", {w / 2 + 480, 45}, [this] { onTopClick(); });
    menus::addButton(background, "menu_icon_shop.png", {4 * w / 5 + 480 + 45, 45}, [this] { onShopClick(); });
    menus::addButton(background, "menu_icon_play.png", {w / 2 + 480, 180}, [this] { onPlayClick(); });
}

void HomeScene::_addCharacters() {
    auto addCharacter = [this](const Character& look, float x) {
        engine::Sprite* character = engine::Sprite::create(look.firstFrame);
        // Anchored at the bottom centre, so y 430 is the line both riders stand on.
        character->setAnchorPoint({0.5f, 0});
        character->setPosition(x, 430);
        background->addChild(character, 2);
        character->runAction(characterAnimation(look));
        return character;
    };
    character1 = addCharacter(kCharacter1, 730);
    character2 = addCharacter(kCharacter2, 850);
}

// The logo flies in from the lower left; its bands follow it in.
void HomeScene::_addLogo() {
    const engine::Vec2 rest(visibleSize.width / 2 + 480, 889);
    const engine::Vec2 flight(500, 300);
    engine::Sprite* logo = engine::Sprite::create("logo.png");
    // Starts one whole flight short of its place, so the MoveBy below ends exactly on `rest`.
    // Change the distance only through `flight`.
    logo->setPosition(rest - flight);
    background->addChild(logo);
    logo->runAction(engine::MoveBy::create(0.2, flight));
    const engine::Size logoSize = logo->getContentSize();

    engine::Sprite* band1 = engine::Sprite::create("logo_band_1.png");
    band1->setOpacity(0);
    band1->setPosition(band1->getContentSize().width / 2 - 30, logoSize.height / 2 - 30);
    logo->addChild(band1, -1);
    // The delay equals the logo's flight time, so this band begins to fade in as the logo lands.
    band1->runAction(engine::Sequence::create(engine::DelayTime::create(0.2), engine::FadeIn::create(1.0)));

    const float bandSlide = 600;
    engine::Sprite* band2 = engine::Sprite::create("logo_band_2.png");
    band2->setOpacity(0);
    // Placed 600 points too far right; the slide takes the same 600 back. It starts at 0.5 s and
    // is in place at 0.8 s.
    band2->setPosition(logoSize.width / 2 + 85 + bandSlide, logoSize.height / 2 - 80);
    logo->addChild(band2, 0);
    band2->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5),
        engine::Spawn::create(engine::MoveBy::create(0.3, {-bandSlide, 0}), engine::FadeIn::create(0.3))));
}

void HomeScene::_addCarousel() {
    const int type = keys::selected();
    bike = Bike::create(type);
    bike->setPosition(visibleSize.width / 2 + 480, 300);
    bike->setLock(!isUnlocked(type));
    bike->setVisiableCharacter(false);
    background->addChild(bike, 50);

    const engine::Vec2 arrowOffset(230, 40);
    backArrow = menus::addButton(background, "menu_icon_back.png",
                                 bike->getPosition() + engine::Vec2(-arrowOffset.x, arrowOffset.y),
                                 [this] { _nextAndBack(false); });
    backArrow->setColor(kArrowYellow);
    nextArrow = menus::addButton(background, "menu_icon_back.png", bike->getPosition() + arrowOffset,
                                 [this] { _nextAndBack(true); });
    nextArrow->setFlippedX(true);
    nextArrow->setColor(kArrowYellow);
}

// Derives both arrows from the shown type: type 0 hides the back arrow, kLastType the next arrow.
// As no type hides both, touchBegan can take two hidden arrows as the sign of an open settings
// page.
void HomeScene::_showArrows() {
    backArrow->setVisible(bike->getType() > 0);
    nextArrow->setVisible(bike->getType() < kLastType);
}

bool HomeScene::touchBegan(engine::Touch* touch, engine::Event*) {
    // Both arrows hidden: the settings page is open and the carousel rests.
    if (!backArrow->isVisible() && !nextArrow->isVisible()) return false;
    touchStart = touch->getLocation();
    if (touchStart.y > kSwipeBandHigh || touchStart.y < kSwipeBandLow) return false;
    swipeArmed = true;
    return true;
}

void HomeScene::touchMoved(engine::Touch* touch, engine::Event*) {
    touchCurrent = touch->getLocation();
    if (!swipeArmed) return;
    const float dx = touchCurrent.x - touchStart.x;
    // A travel of exactly 70 already counts: from x 400 to 330, dx is -70 and the next vehicle
    // comes. Anything shorter waits for further moves, still measured from the touch's start.
    if (dx < menus::kCarouselSwipe && -dx < menus::kCarouselSwipe) return;
    // A finger moving right brings the previous vehicle.
    _nextAndBack(dx <= 0);
}

// One step of the carousel; against its ends nothing moves and the swipe
// stays armed.
void HomeScene::_nextAndBack(bool next) {
    const int type = bike->getType();
    const int target = next ? type + 1 : type - 1;
    if (target >= 0 && target <= kLastType) {
        // The lock first, so the new vehicle shows its locked look at once.
        bike->setLock(!isUnlocked(target));
        // Must precede _changeCharacter, which reads the new type from the bike for both the rider
        // and the preview sound.
        bike->setType(target);
        // One touch gives at most one step; touchBegan arms the next.
        swipeArmed = false;
        _changeCharacter(ridesFirstCharacter(target));
    }
    _showArrows();
    bike->setVisiableCharacter(false);
}

// Type 0 goes to the second character whatever the argument says. The sounds play even when the
// same rider stays animated and swapAnimated returns early.
void HomeScene::_changeCharacter(bool firstCharacter) {
    menus::playEffect("Slider_1.mp3");
    if (firstCharacter && bike->getType() != 0)
        swapAnimated(character2, kCharacter2, character1, kCharacter1);
    else
        swapAnimated(character1, kCharacter1, character2, kCharacter2);
    _playSound();
}

void HomeScene::_playSound() {
    if (const Vehicle* vehicle = Config::vehicle(bike->getType())) menus::playEffect(vehicle->previewSound);
}

void HomeScene::onPlayClick() {
    menus::playLeaveSounds();
    // A locked vehicle leads to the shop without being stored, so the saved selection stays as it
    // was.
    if (bike->getLock()) {
        menus::goTo(ShopScene::scene(bike->getType()));
        return;
    }
    // Browsing alone saves nothing; the shown vehicle becomes the selection here, before the
    // ride's scene is created.
    engine::UserDefault::get().setIntegerForKey(keys::SELECT, bike->getType());
    menus::goTo(GameScene::scene());
}

void HomeScene::onShopClick() {
    menus::playLeaveSounds();
    // Types start at 0, so -1 names no vehicle, unlike the locked case in onPlayClick.
    menus::goTo(ShopScene::scene(-1));
}

void HomeScene::onTopClick() {
    menus::playEffect("Slider.mp3");
    engine::logDebug(kTag, "Testing");
    Inapp::getInstance()->showLeaderboard();  // the platform's board of best rides
}

void HomeScene::onSettingClick() {
    // Checked before anything changes, so a tap during a slide leaves the arrows as they are.
    if (!menus::beginPageChange(background)) return;
    // Hiding both arrows also turns swipes off, through the test in touchBegan.
    backArrow->setVisible(false);
    nextArrow->setVisible(false);
    menus::slideToSidePage(background, settingButton, [this] { onExitClick(); });
}

void HomeScene::onExitClick() {
    if (!menus::beginPageChange(background)) return;
    // Worked out afresh from the bike's type, so an arrow hidden at an end of the carousel stays
    // hidden. It also lets swipes in again.
    _showArrows();
    menus::slideToMainPage(background, settingButton, [this] { onSettingClick(); });
}

void HomeScene::onFeedbackClick() { menus::playEffect("Slider.mp3"); }

}  // namespace lanehop
