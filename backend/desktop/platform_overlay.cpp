// PlatformOverlay: bands and a panel made of the engine's nodes.
#include "backend/desktop/platform_overlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/runner/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/sprite.h"
#include "menus/config.h"

namespace desktop {
namespace {

// Draws notices, video progress, a replay mark and the board of best rides over the game, as the
// director's overlay. The first three are built once, hidden, and later calls change their words
// and visibility; the board is built anew by showBoard and dropped by hideBoard. Drawing and hit
// share the same button rectangles, so what is seen is what can be touched. hit only names the
// control under a point and leaves acting on it to the caller. A notice disappears only through
// calls to tick.
constexpr const char* kFont = "JKPolar.ttf";
constexpr float kWidth = 640, kHeight = 1136;
constexpr int kNoticeFrames = 240;  // four seconds
const engine::Color4B kShade(0, 0, 0, 190);
const engine::Color4B kPanel(70, 116, 232, 255);  // the menus' backdrop
const engine::Color3B kYellow(255, 255, 0);

// Where the bands sit: over the results screen's middle, clear of its buttons.
constexpr float kBandY = 300, kBandHeight = 110;
const engine::Rect kCancel(450, kBandY + 15, 170, 50);
// The board's panel.
const engine::Rect kPanelRect(30, 110, 580, 930);
// The square is 70 wide and 10 in from the panel's top right corner: x = 30 + 580 - 80 = 530, y =
// 110 + 930 - 80 = 960.
const engine::Rect kClose(kPanelRect.origin.x + kPanelRect.size.width - 80, kPanelRect.origin.y + kPanelRect.size.height - 80,
                          70, 70);
// Rows go down from 890 in steps of 74. The eleventh is at 890 - 740 = 150, its button reaching
// down to 125, just above the panel's lower edge at 110; a twelfth would fall outside.
constexpr float kFirstRowY = 890, kRowStep = 74;

engine::LayerColor* box(engine::Node* parent, const engine::Rect& rect, engine::Color4B colour) {
    auto* layer = engine::LayerColor::create(colour, rect.size.width, rect.size.height);
    layer->setPosition(rect.origin.x, rect.origin.y);
    parent->addChild(layer);
    return layer;
}

// The point is the middle of the text's height; anchorX 0 starts the words there, 0.5 centres them
// on it.
engine::Label* text(engine::Node* parent, const std::string& words, float size, engine::Vec2 at, float anchorX = 0.5f) {
    auto* label = engine::Label::createWithTTF(words, kFont, size);
    label->setAnchorPoint({anchorX, 0.5f});
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

// Edges count as inside. The width test keeps the blank rectangle of a row without a WATCH button
// from being hit at its corner.
bool inside(const engine::Rect& rect, engine::Vec2 at) {
    return rect.size.width > 0 && at.x >= rect.origin.x && at.x <= rect.origin.x + rect.size.width &&
           at.y >= rect.origin.y && at.y <= rect.origin.y + rect.size.height;
}

}  // namespace

PlatformOverlay::PlatformOverlay() : root_(engine::Node::create()) {
    notice_ = engine::Node::create();
    box(notice_, engine::Rect(10, kBandY, kWidth - 20, kBandHeight), kShade);
    noticeTitleLabel_ = text(notice_, "", 36, {kWidth / 2, kBandY + 75});
    noticeTitleLabel_->setColor(kYellow);
    noticeDetailLabel_ = text(notice_, "", 22, {kWidth / 2, kBandY + 32});
    notice_->setVisible(false);
    root_->addChild(notice_);

    progress_ = engine::Node::create();
    box(progress_, engine::Rect(10, kBandY, kWidth - 20, kBandHeight), kShade);
    progressLabel_ = text(progress_, "MAKING THE VIDEO", 30, {30, kBandY + 80}, 0.0f);
    box(progress_, engine::Rect(30, kBandY + 30, 400, 20), engine::Color4B(255, 255, 255, 70));
    progressFill_ = box(progress_, engine::Rect(30, kBandY + 30, 400, 20), engine::Color4B(255, 255, 0, 255));
    // Scaling works from the anchor, so the bar must be anchored at its left end to grow
    // rightwards.
    progressFill_->setAnchorPoint({0, 0});
    box(progress_, kCancel, engine::Color4B(200, 60, 60, 255));
    text(progress_, "CANCEL", 30, {kCancel.origin.x + kCancel.size.width / 2, kCancel.origin.y + kCancel.size.height / 2});
    progress_->setVisible(false);
    root_->addChild(progress_);

    replayMark_ = engine::Node::create();
    box(replayMark_, engine::Rect(170, 930, 300, 80), kShade);
    engine::Label* mark = text(replayMark_, "REPLAY", 54, {kWidth / 2, 978});
    mark->setColor(engine::Color3B(255, 80, 80));
    text(replayMark_, "tap to go back", 20, {kWidth / 2, 945});
    replayMark_->setVisible(false);
    root_->addChild(replayMark_);

    engine::Director::get().setOverlay(root_.get());
}

PlatformOverlay::~PlatformOverlay() {
    // An overlay that someone else has set since then is left in place.
    if (engine::Director::get().getOverlay() == root_.get()) engine::Director::get().setOverlay(nullptr);
}

void PlatformOverlay::showNotice(const std::string& title, const std::string& detail) {
    noticeTitle_ = title;
    noticeTitleLabel_->setString(title);
    noticeDetailLabel_->setString(detail);
    // A long path is shrunk to fit the band rather than cut.
    const float room = kWidth - 50, width = noticeDetailLabel_->getContentSize().width;
    // The room is 640 - 50 = 590, so a detail 1180 wide is drawn at half size. The 1.0 undoes the
    // shrinking left by an earlier, longer detail.
    noticeDetailLabel_->setScale(width > room ? room / width : 1.0f);
    notice_->setVisible(true);
    // A new notice replaces the one showing and gets the full time again.
    noticeFrames_ = kNoticeFrames;
}

void PlatformOverlay::showProgress(float fraction) {
    progress_->setVisible(true);
    progressFill_->setScaleX(std::clamp(fraction, 0.0f, 1.0f));
    char words[48];
    std::snprintf(words, sizeof words, "MAKING THE VIDEO  %d%%", int(fraction * 100));
    // The percentage is cut to a whole number, so many calls in a row give the same words; the
    // label is set again only when they change.
    if (progressLabel_->getString() != words) progressLabel_->setString(words);
}

void PlatformOverlay::hideProgress() { progress_->setVisible(false); }
bool PlatformOverlay::progressShown() const { return progress_->isVisible(); }
void PlatformOverlay::showReplayMark(bool shown) { replayMark_->setVisible(shown); }

// watchable is read by row number without a check, so it needs at least as many entries as rows.
void PlatformOverlay::showBoard(const std::vector<BoardRow>& rows, const std::vector<bool>& watchable) {
    // Takes away a board already up, so a second call replaces it instead of stacking another on
    // top.
    hideBoard();
    board_ = engine::Node::create();
    box(board_, engine::Rect(0, 0, kWidth, kHeight), engine::Color4B(0, 0, 0, 150));
    box(board_, kPanelRect, kPanel);
    text(board_, "BEST RIDES", 50, {kWidth / 2, kPanelRect.origin.y + kPanelRect.size.height - 50})->setColor(kYellow);
    // Without the picture the board still closes, because hit tests kClose and not the sprite.
    if (auto* close = engine::Sprite::create("menu_icon_close.png")) {
        close->setPosition(kClose.origin.x + kClose.size.width / 2, kClose.origin.y + kClose.size.height / 2);
        board_->addChild(close);
    }
    if (rows.empty()) text(board_, "NO BEST RIDE YET", 36, {kWidth / 2, 600});
    // One rectangle for each row, button or not, so that an index found by hit is the row's
    // number.
    watchButtons_.assign(rows.size(), engine::Rect());
    for (size_t i = 0; i < rows.size(); ++i) {
        const BoardRow& row = rows[i];
        const float y = kFirstRowY - kRowStep * float(i);
        const lanehop::Vehicle* vehicle = lanehop::Config::vehicle(row.vehicle);
        text(board_, std::to_string(i + 1) + ".", 30, {55, y}, 0.0f);
        text(board_, std::to_string(row.score), 36, {100, y}, 0.0f)->setColor(kYellow);
        text(board_, vehicle ? vehicle->shopName : "?", 24, {185, y + 12}, 0.0f);
        // Keeps the first ten characters; a shorter date is shown whole.
        text(board_, row.date.substr(0, 10), 20, {185, y - 16}, 0.0f);
        if (!watchable[i]) continue;
        watchButtons_[i] = engine::Rect(445, y - 25, 140, 50);
        box(board_, watchButtons_[i], engine::Color4B(255, 210, 0, 255));
        text(board_, "WATCH", 28, {515, y})->setColor(engine::Color3B(40, 40, 90));
    }
    root_->addChild(board_);
}

void PlatformOverlay::hideBoard() {
    if (board_) board_->removeFromParent();
    board_ = nullptr;
    watchButtons_.clear();
}

bool PlatformOverlay::boardShown() const { return board_ != nullptr; }

void PlatformOverlay::tick() {
    // The count stops at 0, so the notice is hidden once, on the 240th tick after showNotice, and
    // later ticks do nothing.
    if (noticeFrames_ > 0 && --noticeFrames_ == 0) notice_->setVisible(false);
}

// row is written only when the answer is Watch; otherwise the caller's value stays.
PlatformOverlay::Control PlatformOverlay::hit(engine::Vec2 at, int& row) const {
    if (board_) {
        if (inside(kClose, at)) return Control::Close;
        for (size_t i = 0; i < watchButtons_.size(); ++i)
            if (inside(watchButtons_[i], at)) return row = int(i), Control::Watch;
        // An open board claims every point, even outside its panel, so the cancel button beneath
        // it cannot be hit.
        return Control::Board;
    }
    if (progress_->isVisible() && inside(kCancel, at)) return Control::Cancel;
    return Control::None;
}

}  // namespace desktop
