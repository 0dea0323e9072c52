// ScoreScene: the results screen; see score_scene.h.
#include "app/key_controls.h"
#include "menus/score_scene.h"

#include <algorithm>
#include <climits>
#include <string>

#include "app/cus_sprite.h"
#include "app/inapp.h"
#include "app/saved_keys.h"
#include "app/w_audio_control.h"
#include "app/w_button.h"
#include "app/w_support.h"
#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/font_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/director.h"
#include "engine/store/user_default.h"
#include "menus/config.h"
#include "menus/home_scene.h"
#include "menus/menu_panel.h"
#include "menus/shop_scene.h"
#include "ride/game_scene.h"

namespace lanehop {

namespace {

constexpr const char* kTag = "ScoreScene";
constexpr const char* kFont = "JKPolar.ttf";
// The header's fonts: the only ones the other screens do not open first.
constexpr const char* kScoreFont = "FavoritCondC.ttf";
constexpr float kScoreSize = 50, kBestTitleSize = 30, kBestSize = 35;
// Close to the middle of the side page, which is 480 points wide.
constexpr float kSidePageX = 245;

// A rider's head on this screen: its frames and the voice it calls with.
struct HeadSet {
    const char* pattern;
    const char* voice;
};
constexpr HeadSet kHeadSets[] = {
    {"final_head1_%d.png", "Hey_2.mp3"},  // head set 1: rider 1
    {"final_head2_%d.png", "Hey_1.mp3"},  // head set 2: rider 2
};
// Any value but 1 gives the second row, so the index cannot leave the array.
const HeadSet& headSet(int set) { return kHeadSets[set == 1 ? 0 : 1]; }

// Five frames, then a pause: one cycle lasts 3.75 s, as long as the voice's.
engine::Action* headAnimation(const HeadSet& head) {
    return engine::RepeatForever::create(engine::Sequence::create(
        WSupport::createAnimateFrom(head.pattern, 1, 5, 0.15f), engine::DelayTime::create(3.0)));
}

engine::UserDefault& store() { return engine::UserDefault::get(); }

// With nothing saved, recording counts as on. The answer governs both the share video button and
// the new record sound.
bool recordingOn() { return store().getBoolForKey(keys::RECORD, true); }

}  // namespace

// Updates are scheduled after setUp because update needs the coin label and icon made there. For
// the same reason setScore and setCharacter can be called only on a screen returned from here:
// they use the score labels and the head sprite.
ScoreScene* ScoreScene::scene() {
    auto* results = new ScoreScene();
    results->setUp();
    results->scheduleUpdate();
    listenForKeys(results, KeyScreen::Results);
    return results;
}

// Fonts, sizes and characters have to match what _addHeader and setScore draw: digits for the two
// numbers, and the four letters of the title. A change to a label there needs the same change
// here.
void ScoreScene::prepareFonts() {
    engine::prepareFont(kScoreFont, kScoreSize, "0123456789");
    engine::prepareFont(kFont, kBestTitleSize, "BEST");
    engine::prepareFont(kFont, kBestSize, "0123456789");
}

ScoreScene::ScoreScene() : visibleSize(engine::Director::get().getVisibleSize()) {}

// The results screen starts no music: the ride's end has stopped all sound.
void ScoreScene::setUp() {
    // The panel comes first, since everything below is hung on it.
    background = menus::addPanel(this, "img_shop_bg.png");
    menus::addCentreBacking(background);
    _addHeader();
    _addButtons();
    _addSettingsPage();
    menus::addButton(background, "menu_icon_play.png", {visibleSize.width / 2 + 480, 180}, [this] { onPlayClick(); });
    _addTopRow();
    _addRiderStage();
    // The share controls stand on the same left part of the panel as the settings controls. Both
    // sets exist from now on, and the page handlers show one and hide the other before it slides
    // into view.
    _addSharePage();
    settingsPage_.addNameLabels();
}

// The score, and the best score under its title, on the header.
void ScoreScene::_addHeader() {
    engine::Sprite* header = engine::Sprite::create("gamescene_header.png");
    header->setPosition(visibleSize.width / 2 + 480, visibleSize.height - 30);
    // At level 99 the header covers the centre backing and the rider's stage.
    background->addChild(header, 99);
    const float centre = header->getContentSize().width / 2;

    scoreLabel = engine::Label::createWithTTF("0", kScoreFont, kScoreSize);
    scoreLabel->setPosition(centre, 105);
    header->addChild(scoreLabel);

    engine::Label* bestTitle = engine::Label::createWithTTF("BEST", kFont, kBestTitleSize);
    bestTitle->setPosition(centre, 52);
    header->addChild(bestTitle);

    bestLabel = engine::Label::createWithTTF("0", kFont, kBestSize);
    bestLabel->setPosition(centre, 20);
    header->addChild(bestLabel);
    // The saved best shows at once, while the score stays at 0 until setScore is called.
    bestLabel->setString(std::to_string(keys::best()));
}

void ScoreScene::_addButtons() {
    // The buttons sit near the fifths of the screen, shifted by 480 for the side page and nudged
    // sideways. With w at 640 they land at x 563, 711.5, 879.5 and 1037.
    const float w = visibleSize.width;
    settingButton = menus::addButton(background, "menu_icon_settings.png", {w / 5 + 480 - 45, 45},
                                     [this] { onSettingClick(); });
    menus::addButton(background, "menu_icon_gamecenter.png", {2 * w / 5 + 480 - 24.5f, 45}, [this] { onTopClick(); });
    menus::addButton(background, "menu_icon_share.png", {3 * w / 5 + 480 + 15.5f, 45}, [this] { onShareClick(); });
    menus::addButton(background, "menu_icon_shop.png", {4 * w / 5 + 480 + 45, 45}, [this] { onShopClick(); });
}

void ScoreScene::_addSettingsPage() {
    settingsPage_ = SettingsPage::build(background, [this] { onFeedbackClick(); });
    // Kept so that the page handlers can show or hide the settings controls together.
    settingGroup = settingsPage_.controls();
}

void ScoreScene::_addTopRow() {
    // The row only carries pointers out of the helper. The icon and label are kept for update, the
    // whole group for the lift when a side page opens.
    const menus::TopRow row = menus::addTopRow(background, [this] { onBackClick(); });
    coinIcon = row.coinIcon;
    moneyLabel = row.moneyLabel;
    topGroup = row.group();
}

// The band and the crutches behind the rider's head, each drawn as two
// mirrored halves.
void ScoreScene::_addRiderStage() {
    const float centreX = visibleSize.width / 2 + 480;
    const float h = visibleSize.height;
    engine::Sprite* bandLeft = engine::Sprite::create("results_band.png");
    // The left half is anchored by its right edge and the right half by its left edge, both at
    // centreX, so they meet there whatever the picture's width.
    bandLeft->setAnchorPoint({1, 0.5f});
    bandLeft->setPosition(centreX, h / 2 + 150);
    background->addChild(bandLeft);

    engine::Sprite* bandRight = engine::Sprite::create("results_band.png");
    bandRight->setFlippedX(true);
    bandRight->setAnchorPoint({0, 0.5f});
    bandRight->setPosition(centreX, h / 2 + 150);
    background->addChild(bandRight);

    engine::Sprite* crutch = engine::Sprite::create("results_crutch.png");
    crutch->setPosition(centreX, h / 2 + 50);
    background->addChild(crutch);

    // Unlike the band's halves, the two crutches share one centre, so the mirrored picture lies
    // over the first.
    engine::Sprite* crutchMirrored = engine::Sprite::create("results_crutch.png");
    crutchMirrored->setFlippedX(true);
    crutchMirrored->setPosition(centreX, h / 2 + 50);
    background->addChild(crutchMirrored);

    headSprite = engine::Sprite::create("final_head2_1.png");
    headSprite->setPosition(centreX, h / 2 + 100);
    background->addChild(headSprite, 1);
    // Head set 2 runs, without a voice, until setCharacter picks the head for the ride's vehicle.
    headSprite->runAction(headAnimation(headSet(2)));
}

void ScoreScene::_addSharePage() {
    engine::Sprite* logo = engine::Sprite::create("sharing_logo.png");
    logo->setPosition(kSidePageX, 1020);
    background->addChild(logo);

    engine::Sprite* frame = engine::Sprite::create("sharing_frame.png");
    frame->setPosition(kSidePageX, 730);
    frame->setRotation(10);
    background->addChild(frame);
    // The paper and the photo become children of the frame, so they tilt with it by the same 10
    // degrees.
    _addPhoto(frame);

    WButton* screenshot = menus::addButton(background, "settings_button2.png", {kSidePageX, 250},
                                           [this] { onShareScreenShotClick(); });
    menus::addButtonLabel(screenshot, "SHARE SCREENSHOT", kFont, 50);

    shareVideoButton = menus::addButton(background, "settings_button2.png", {kSidePageX, 370},
                                        [this] { onShareVideoClick(); });
    menus::addButtonLabel(shareVideoButton, "SHARE VIDEO", kFont, 50);
    shareVideoButton->setVisible(recordingOn());
    // The video button stays out of this group: showing the group would otherwise show it even
    // with recording off.
    shareGroup = {logo, frame, screenshot};
}

// The photo of the crash on its paper, inside the frame. The crash picture of
// this ride replaces the last one on disk, so the cached copy is dropped
// first; without a picture the frame shows only its paper.
void ScoreScene::_addPhoto(engine::Sprite* frame) {
    const engine::Size frameSize = frame->getContentSize();
    const engine::Vec2 frameCentre(frameSize.width / 2, frameSize.height / 2);
    if (CusSprite* paper = CusSprite::create("screenTail.png")) {
        // Negative levels put both pictures behind the frame's own, with the paper at -2 behind
        // the photo at -1.
        frame->addChild(paper, -2);
        paper->setPosition(frameCentre);
        const engine::Size paperSize = paper->getContentSize();
        // Width and height are scaled separately, so the paper measures 318 x 380 whatever its
        // picture's size.
        paper->setScale(318 / paperSize.width, 380 / paperSize.height);
    }

    const std::string path = engine::FileUtils::get().getCachePath() + "caption.png";
    engine::logDebug(kTag, "%s", path.c_str());
    engine::TextureCache::get().removeTextureForKey(path);
    if (!engine::FileUtils::get().isFileExist(path)) return;

    engine::Sprite* photo = engine::Sprite::create(path);
    engine::logDebug(kTag, "%s", "captionSprite");
    engine::logDebug(kTag, "%.2f %.2f", visibleSize.width, visibleSize.height);
    const engine::Size picture = photo->getContentSize();
    const float rx = picture.width / visibleSize.width;
    // Picture units per screen point. A picture 2272 high on a screen 1136 high gives 2, so the
    // cut below starts 400 down in the picture.
    const float ry = picture.height / visibleSize.height;
    engine::logDebug(kTag, "%.2f %.2f", rx, ry);
    // A 318 x 300 cut from 200 points below the picture's top edge.
    photo->setTextureRect(engine::Rect(0, ry * 200, 318, 300));
    // Raised by 33, the 300 high photo leaves 7 points of the 380 high paper above it and 73
    // below.
    photo->setPosition(frameCentre + engine::Vec2(0, 33));
    frame->addChild(photo, -1);
}

void ScoreScene::setMoney(int coins) {
    // The sum stops at the int's top instead of wrapping, and a ride never
    // takes coins away.
    const int saved = keys::money();
    const long long sum = (long long)saved + std::max(coins, 0);
    store().setIntegerForKey(keys::MONEY, int(std::min<long long>(sum, INT_MAX)));
}

void ScoreScene::setScore(int score) {
    scoreLabel->setString(std::to_string(score));
    score = std::max(score, 0);
    int best = keys::best();
    if (best < score) {
        // The recording switch, not the sound switch, decides this sound.
        if (recordingOn()) menus::playEffect("New_record.mp3");
        best = score;
        store().setIntegerForKey(keys::BEST, best);
        if (score > 0) Inapp::getInstance()->sendScore(score);
    }
    bestLabel->setString(std::to_string(best));
}

void ScoreScene::setCharacter(int vehicle) {
    headSprite->stopAllActions();
    const Vehicle* info = Config::vehicle(vehicle);
    // Outside the catalogue the rider rule still holds: rider 1 rides the
    // even types from 2 up.
    const int set = info ? info->riderSet : (vehicle % 2 == 0 && vehicle != 0 ? 1 : 2);
    _runHead(set);
}

// The head animation and, 0.45 s into each of its runs, the rider's voice.
void ScoreScene::_runHead(int set) {
    const HeadSet& head = headSet(set);
    headSprite->runAction(headAnimation(head));
    // The callback captures its own copy of the name, which lives as long as the repeating action
    // does.
    const std::string voice = head.voice;
    // 0.45 and 3.3 s add up to the 3.75 s of the head's cycle. Changing one loop's length alone
    // would make voice and picture drift apart.
    headSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.45), engine::CallFunc::create([voice] { menus::playEffect(voice); }),
        engine::DelayTime::create(3.3))));
}

// Reads the saved coins every frame, so a change made anywhere shows without a call to this
// screen, and the label is placed again as its digits change.
void ScoreScene::update(float) { menus::showMoney(moneyLabel, coinIcon); }

void ScoreScene::onPlayClick() {
    menus::playLeaveSounds();
    // Starts another ride without touching the saved vehicle selection.
    menus::goTo(GameScene::scene());
}

void ScoreScene::onBackClick() {
    menus::playLeaveSounds();
    menus::goTo(HomeScene::scene());
}

void ScoreScene::onShopClick() {
    menus::playLeaveSounds();
    menus::goTo(ShopScene::scene(-1));
}

void ScoreScene::onSettingClick() {
    // The test comes before any change, so a press during a slide leaves the groups and the top
    // row as they are.
    if (!menus::beginPageChange(background)) return;
    menus::slideToSidePage(background, settingButton, [this] { onExitClick(); });
    menus::setAllVisible(settingGroup, true);
    menus::setAllVisible(shareGroup, false);
    shareVideoButton->setVisible(false);
    // This lift is a relative move, undone by the equal drop in onExitClick. A new way to open or
    // close a page must keep the two paired, or the row ends up 100 points off.
    menus::liftTopGroup(topGroup);
}

void ScoreScene::onShareClick() {
    if (!menus::beginPageChange(background)) return;
    menus::slideToSidePage(background, settingButton, [this] { onExitClick(); });
    menus::setAllVisible(shareGroup, true);
    // Read again at each opening, so a change of the recording setting since the screen was built
    // takes effect.
    shareVideoButton->setVisible(recordingOn());
    menus::setAllVisible(settingGroup, false);
    menus::liftTopGroup(topGroup);
}

// Closes whichever side page is open.
void ScoreScene::onExitClick() {
    if (!menus::beginPageChange(background)) return;
    // Whichever page was open, the button goes back to opening the settings; the share page is
    // reached through its own button.
    menus::slideToMainPage(background, settingButton, [this] { onSettingClick(); });
    menus::setAllVisible(settingGroup, false);
    // Hidden separately, as it is not in the share group.
    shareVideoButton->setVisible(false);
    menus::setAllVisible(shareGroup, false);
    menus::returnTopGroup(topGroup);
}

// After the click sound, the platform's board and share services.
void ScoreScene::onTopClick() {
    menus::playEffect("Slider.mp3");
    Inapp::getInstance()->showLeaderboard();
}

void ScoreScene::onShareScreenShotClick() {
    menus::playEffect("Slider.mp3");
    Inapp::getInstance()->shareScreenshot();
}

void ScoreScene::onShareVideoClick() {
    menus::playEffect("Slider.mp3");
    Inapp::getInstance()->shareVideo();
}

void ScoreScene::onFeedbackClick() {
    menus::playEffect("Slider.mp3");
    Inapp::getInstance()->onFeedbackClick();
}

}  // namespace lanehop
