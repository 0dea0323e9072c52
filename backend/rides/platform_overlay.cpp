// PlatformOverlay: panels of the baked panel picture, labels in the game's
// fonts, buttons of the baked button pictures.
#include "backend/rides/platform_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/w_button.h"
#include "backend/common/panel_art.h"
#include "engine/context/engine.h"
#include "engine/runner/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "menus/config.h"

namespace desktop {
namespace {

using backend::makePanel;
using backend::makeText;
namespace look = backend::panel;

constexpr float kWidth = 640, kHeight = 1136;
constexpr int kNoticeFrames = 240;  // four seconds
constexpr float kEdgeRoom = 16;     // between a band and the screen's edge

// The notice and the progress bar: bands across the screen.
const engine::Size kNoticeSize(600, 120);
const engine::Size kProgressSize(608, 150);
constexpr float kBarWidth = 380;  // the bar picture is 400 wide

// The board: a title row, then one row per ride.
constexpr float kBoardWidth = 600, kBoardTitle = 130, kBoardFoot = 28, kRowStep = 70;
constexpr float kRankRight = 66, kScoreLeft = 80, kScoreRoom = 150, kNameLeft = 244, kWatchCentre = 520;
constexpr float kNameRoomWithWatch = 196, kNameRoom = 326;

// The content rectangle of a node, in world space (axis-aligned).
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 corners[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({size.width, 0}),
                                     node->convertToWorldSpace({0, size.height}),
                                     node->convertToWorldSpace({size.width, size.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const engine::Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool inside(const engine::Rect& rect, engine::Vec2 at) { return rect.size.width > 0 && rect.containsPoint(at); }

// The buttons a player may press on the screen: every shown game button.
void collectButtons(engine::Node* node, std::vector<engine::Rect>& out) {
    for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
        if (!child->isVisible() || child->getOpacity() == 0) continue;
        if (dynamic_cast<lanehop::WButton*>(child.get())) out.push_back(worldBox(child.get()));
        collectButtons(child.get(), out);
    }
}

// The highest place of a band of `size` (left edge x) that covers none of
// `avoid`, else the top.
float freeBandY(float x, engine::Size size, const std::vector<engine::Rect>& avoid) {
    const float top = kHeight - kEdgeRoom - size.height;
    for (float y = top; y >= kEdgeRoom; y -= 8) {
        const engine::Rect band(x, y, size.width, size.height);
        if (std::none_of(avoid.begin(), avoid.end(), [&](const engine::Rect& r) { return overlaps(band, r); })) return y;
    }
    return top;
}

// A button of the baked pictures with a label on it, centred at `at`.
engine::Sprite* addButton(engine::Node* parent, const char* normal, const char* pressed, const std::string& words,
                          engine::Vec2 at, engine::Sprite** pressedSprite) {
    engine::Sprite* sprite = engine::Sprite::create(normal);
    sprite->setPosition(at);
    parent->addChild(sprite);
    const engine::Size size = sprite->getContentSize();
    // As on the game's buttons: the label 3 points below the picture's middle.
    backend::fitWidth(makeText(sprite, words, look::kTitleFont, 30, {size.width / 2, size.height / 2 - 3}, 0.5f, 2),
                      size.width - 30);
    *pressedSprite = nullptr;
    if (pressed) {
        engine::Sprite* down = engine::Sprite::create(pressed);
        down->setPosition(at);
        down->setVisible(false);
        parent->addChild(down);
        makeText(down, words, look::kTitleFont, 30, {size.width / 2, size.height / 2 - 5}, 0.5f, 2);
        *pressedSprite = down;
    }
    return sprite;
}

// A vehicle's name on one line ("PIGGYBANK \n X2 COINS" is two in the shop).
std::string oneLine(const char* name) {
    std::string line;
    for (const char* c = name; *c; ++c) {
        if (*c == '\n') continue;
        if (*c == ' ' && !line.empty() && line.back() == ' ') continue;
        line += *c;
    }
    return line;
}

}  // namespace

PlatformOverlay::PlatformOverlay() : root_(engine::Node::create()) {
    notice_ = engine::Node::create();
    notice_->addChild(makePanel(kNoticeSize));
    noticeTitleLabel_ = makeText(notice_, "", look::kTitleFont, 36, {kNoticeSize.width / 2, 80}, 0.5f, 2);
    noticeTitleLabel_->setColor(look::kYellow);
    noticeDetailLabel_ = makeText(notice_, "", look::kTextFont, 28, {kNoticeSize.width / 2, 38});
    noticeDetailLabel_->setColor(look::kCream);
    notice_->setPosition(kEdgeRoom + 4, kHeight - kEdgeRoom - kNoticeSize.height);
    notice_->setVisible(false);
    root_->addChild(notice_);

    progress_ = engine::Node::create();
    progress_->addChild(makePanel(kProgressSize));
    progressLabel_ = makeText(progress_, "MAKING THE VIDEO", look::kTitleFont, 32, {28, 108}, 0.0f, 2);
    engine::Sprite* bar = engine::Sprite::create("overlay_bar.png");
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition(24, 52);
    bar->setScaleX(kBarWidth / bar->getContentSize().width);
    progress_->addChild(bar);
    progressFill_ = engine::Sprite::create("overlay_bar_fill.png");
    progressFillRect_ = progressFill_->getTextureRect();
    progressFill_->setAnchorPoint({0, 0.5f});
    progressFill_->setPosition(24, 52);
    progressFill_->setScaleX(kBarWidth / progressFillRect_.size.width);
    progress_->addChild(progressFill_);
    cancel_.sprite = addButton(progress_, "overlay_cancel.png", "overlay_cancel_pressed.png", "CANCEL", {514, 56},
                               &cancel_.pressedSprite);
    progress_->setPosition(kEdgeRoom, kEdgeRoom);
    progress_->setVisible(false);
    root_->addChild(progress_);

    replayMark_ = engine::Node::create();
    replayMark_->addChild(makePanel(engine::Size(300, 104)));
    makeText(replayMark_, "REPLAY", look::kTitleFont, 54, {150, 64}, 0.5f, 3)->setColor(look::kRed);
    makeText(replayMark_, "TAP TO GO BACK", look::kTitleFont, 22, {150, 22}, 0.5f, 2)->setColor(look::kCream);
    replayMark_->setPosition(170, 906);  // under the ride's score plate
    replayMark_->setVisible(false);
    root_->addChild(replayMark_);

    root_->getEngine().director().setOverlay(root_.get());
}

PlatformOverlay::~PlatformOverlay() {
    engine::Director& director = root_->getEngine().director();
    if (director.getOverlay() == root_.get()) director.setOverlay(nullptr);
}

// The file, not its folders: the detail fits the band on one line.
void PlatformOverlay::showNotice(const std::string& title, const std::string& detail) {
    noticeTitle_ = title;
    noticeDetail_ = detail;
    noticeTitleLabel_->setString(title);
    noticeDetailLabel_->setString(detail);
    backend::fitWidth(noticeTitleLabel_, kNoticeSize.width - 48);
    backend::fitWidth(noticeDetailLabel_, kNoticeSize.width - 48);
    notice_->setVisible(true);
    noticeFrames_ = kNoticeFrames;
    placeBands();
}

void PlatformOverlay::showProgress(float fraction) {
    const bool appears = !progress_->isVisible();
    progress_->setVisible(true);
    const float done = std::clamp(fraction, 0.0f, 1.0f);
    engine::Rect shown = progressFillRect_;
    shown.size.width = std::max(1.0f, progressFillRect_.size.width * done);
    progressFill_->setTextureRect(shown);
    progressFill_->setVisible(done > 0);
    char words[48];
    std::snprintf(words, sizeof words, "MAKING THE VIDEO  %d%%", int(done * 100));
    if (progressLabel_->getString() != words) progressLabel_->setString(words);
    if (appears) placeBands();
}

void PlatformOverlay::hideProgress() {
    if (pressed_ == Control::Cancel) showPressed(Control::Cancel, -1, false), pressed_ = Control::None;
    progress_->setVisible(false);
}

bool PlatformOverlay::progressShown() const { return progress_->isVisible(); }
void PlatformOverlay::showReplayMark(bool shown) { replayMark_->setVisible(shown); }

void PlatformOverlay::showBoard(const std::vector<BoardRow>& rows, const std::vector<bool>& watchable) {
    hideBoard();
    board_ = engine::Node::create();
    board_->addChild(engine::LayerColor::create(look::kShade, kWidth, kHeight));
    const size_t shownRows = std::max<size_t>(rows.size(), 1);
    const engine::Size size(kBoardWidth, kBoardTitle + kRowStep * float(shownRows) + kBoardFoot);
    engine::Node* panel = makePanel(size);
    panel->setPosition((kWidth - size.width) / 2, std::round((kHeight - size.height) / 2));
    board_->addChild(panel);
    makeText(panel, "BEST RIDES", look::kTitleFont, 50, {size.width / 2 - 20, size.height - 64}, 0.5f, 3)
        ->setColor(look::kYellow);
    close_ = Button();
    close_.sprite = engine::Sprite::create("menu_icon_close.png");
    close_.sprite->setPosition(size.width - 58, size.height - 60);
    panel->addChild(close_.sprite);
    if (rows.empty()) makeText(panel, "NO BEST RIDE YET", look::kTitleFont, 36, {size.width / 2, size.height - kBoardTitle - kRowStep / 2}, 0.5f, 2);
    watch_.assign(rows.size(), Button());
    for (size_t i = 0; i < rows.size(); ++i) {
        const BoardRow& row = rows[i];
        const float y = size.height - kBoardTitle - kRowStep * (float(i) + 0.5f);
        const lanehop::Vehicle* vehicle = lanehop::Config::vehicle(row.vehicle);
        makeText(panel, std::to_string(i + 1) + ".", look::kTitleFont, 30, {kRankRight, y}, 1.0f, 2);
        engine::Label* score = makeText(panel, std::to_string(row.score), look::kTitleFont, 36, {kScoreLeft, y}, 0.0f, 2);
        score->setColor(look::kYellow);
        backend::fitWidth(score, kScoreRoom);
        const float nameRoom = watchable[i] ? kNameRoomWithWatch : kNameRoom;
        engine::Label* name = makeText(panel, vehicle ? oneLine(vehicle->shopName) : "?", look::kTextFont, 28,
                                       {kNameLeft, y + 14}, 0.0f);
        backend::fitWidth(name, nameRoom);
        engine::Label* date = makeText(panel, row.date.substr(0, 10), look::kTextFont, 22, {kNameLeft, y - 18}, 0.0f);
        date->setColor(look::kCream);
        backend::fitWidth(date, nameRoom);
        if (!watchable[i]) continue;
        watch_[i].sprite = addButton(panel, "overlay_button.png", "overlay_button_pressed.png", "WATCH",
                                     {kWatchCentre, y}, &watch_[i].pressedSprite);
    }
    root_->addChild(board_);
    pressed_ = Control::None;
}

void PlatformOverlay::hideBoard() {
    if (board_) board_->removeFromParent();
    board_ = nullptr;
    close_ = Button();
    watch_.clear();
    if (pressed_ == Control::Close || pressed_ == Control::Watch || pressed_ == Control::Board) pressed_ = Control::None;
}

bool PlatformOverlay::boardShown() const { return board_ != nullptr; }

void PlatformOverlay::tick() {
    if (noticeFrames_ > 0 && --noticeFrames_ == 0) notice_->setVisible(false);
    placeBands();
}

// The progress bar takes the highest place free of the screen's buttons
// (and the board's, and the REPLAY mark), then the notice the highest free
// of those and the bar.
void PlatformOverlay::placeBands() {
    if (!notice_->isVisible() && !progress_->isVisible()) return;
    controls_.clear();
    if (engine::Scene* scene = root_->getEngine().runningScene()) collectButtons(scene, controls_);
    if (replayMark_->isVisible()) controls_.push_back(worldBox(replayMark_->getChildren().front().get()));
    if (board_) {
        controls_.push_back(closeButton());
        for (size_t i = 0; i < watch_.size(); ++i)
            if (watch_[i].sprite) controls_.push_back(watchButton(i));
    }
    if (progress_->isVisible()) {
        progress_->setPosition(kEdgeRoom, freeBandY(kEdgeRoom, kProgressSize, controls_));
        controls_.push_back(progressBox());
    }
    if (notice_->isVisible()) notice_->setPosition(kEdgeRoom + 4, freeBandY(kEdgeRoom + 4, kNoticeSize, controls_));
}

PlatformOverlay::Button* PlatformOverlay::button(Control control, int row) {
    switch (control) {
    case Control::Cancel: return progress_->isVisible() ? &cancel_ : nullptr;
    case Control::Close: return close_.sprite ? &close_ : nullptr;
    case Control::Watch: return row >= 0 && size_t(row) < watch_.size() && watch_[row].sprite ? &watch_[row] : nullptr;
    default: return nullptr;
    }
}

// The pressed picture instead of the normal one; a button without one is
// darkened while pressed.
void PlatformOverlay::showPressed(Control control, int row, bool pressed) {
    Button* b = button(control, row);
    if (!b) return;
    if (b->pressedSprite) {
        b->pressedSprite->setVisible(pressed);
        b->sprite->setVisible(!pressed);
    } else {
        b->sprite->setColor(pressed ? engine::Color3B(190, 190, 190) : engine::Color3B::white());
    }
}

PlatformOverlay::Control PlatformOverlay::press(engine::Vec2 at) {
    Control control = Control::None;
    int row = -1;
    if (board_) {
        control = Control::Board;
        if (inside(closeButton(), at)) control = Control::Close;
        for (size_t i = 0; i < watch_.size(); ++i)
            if (inside(watchButton(i), at)) control = Control::Watch, row = int(i);
    } else if (progress_->isVisible() && inside(progressBox(), at)) {
        control = inside(worldBox(cancel_.sprite), at) ? Control::Cancel : Control::Board;
    }
    if (control == Control::None) return control;
    showPressed(pressed_, pressedRow_, false);  // one press at a time: the newest
    pressed_ = control;
    pressedRow_ = row;
    showPressed(control, row, true);
    return control;
}

PlatformOverlay::Control PlatformOverlay::release(engine::Vec2 at, int& row) {
    const Control control = pressed_;
    row = pressedRow_;
    showPressed(control, row, false);
    pressed_ = Control::None;
    pressedRow_ = -1;
    Button* b = button(control, row);
    if (!b) return Control::None;
    return inside(worldBox(b->sprite), at) ? control : Control::None;
}

engine::Rect PlatformOverlay::closeButton() const { return close_.sprite ? worldBox(close_.sprite) : engine::Rect(); }

engine::Rect PlatformOverlay::cancelButton() const {
    return progress_->isVisible() ? worldBox(cancel_.sprite) : engine::Rect();
}

engine::Rect PlatformOverlay::watchButton(size_t row) const {
    return row < watch_.size() && watch_[row].sprite ? worldBox(watch_[row].sprite) : engine::Rect();
}

engine::Rect PlatformOverlay::noticeBox() const {
    const engine::Vec2 at = notice_->getPosition();
    return engine::Rect(at.x, at.y, kNoticeSize.width, kNoticeSize.height);
}

engine::Rect PlatformOverlay::progressBox() const {
    const engine::Vec2 at = progress_->getPosition();
    return engine::Rect(at.x, at.y, kProgressSize.width, kProgressSize.height);
}

}  // namespace desktop
