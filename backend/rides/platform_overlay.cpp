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
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace desktop {
namespace {

using backend::makePanel;
using backend::makeText;
namespace look = backend::panel;

// Draws a notice, a progress bar, the REPLAY mark, a board and a form under one root node, and
// turns touches into the control they were made on. The bands are placed again on each tick, clear
// of the rectangles gathered from the running scene and from the overlay's own panels. A touch
// runs through press, drag and release, which share the pressed control, its row and its starting
// point. Showing or hiding a panel in the middle of a touch has to settle that shared state too.
constexpr float kHeight = 1136;
constexpr int kNoticeFrames = 240;  // four seconds
constexpr float kEdgeRoom = 16;     // between a band and the screen's edge
constexpr float kSwipe = 14;        // a move further than this on the rows is a swipe

// The notice and the progress bar: bands across the screen.
const engine::Size kNoticeSize(600, 120);
const engine::Size kProgressSize(608, 150);
constexpr float kBarWidth = 380;  // the bar picture is 400 wide

// The buttons a player may press on the screen: every shown game button.
void collectButtons(engine::Node* node, std::vector<engine::Rect>& out) {
    for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
        // Skipping here leaves out the whole subtree, as the children are reached only through the
        // call below.
        if (!child->isVisible() || child->getOpacity() == 0) continue;
        if (dynamic_cast<lanehop::WButton*>(child.get())) out.push_back(worldBox(child.get()));
        collectButtons(child.get(), out);
    }
}

// The highest place of a band of `size` (left edge x) that covers none of
// `avoid`, else the top.
float freeBandY(float x, engine::Size size, const std::vector<engine::Rect>& avoid) {
    // y is the band's lower edge, so the progress bar starts at 1136 - 16 - 150 = 970.
    const float top = kHeight - kEdgeRoom - size.height;
    // Steps of 8 downwards: with a button below the band from y 900 to 1000, the 150 high bar
    // needs y + 150 <= 900 and stops at 746.
    for (float y = top; y >= kEdgeRoom; y -= 8) {
        const engine::Rect band(x, y, size.width, size.height);
        if (std::none_of(avoid.begin(), avoid.end(), [&](const engine::Rect& r) { return overlaps(band, r); })) return y;
    }
    return top;
}

// The REPLAY mark: the word, the rider's name when it is a world ride, and
// how to go back.
engine::Node* makeReplayMark(bool named, engine::Label** rider) {
    engine::Node* mark = engine::Node::create();
    const float height = named ? 140 : 104;
    // The panel must stay the first child: placeBands measures the mark by it, as the mark's own
    // node is given no size.
    mark->addChild(makePanel(engine::Size(300, height)));
    makeText(mark, "REPLAY", look::kTitleFont, 54, {150, height - 40}, 0.5f, 3)->setColor(look::kRed);
    if (named) {
        *rider = makeText(mark, "", look::kTextFont, 28, {150, 58}, 0.5f, 2);
        (*rider)->setColor(look::kYellow);
    }
    makeText(mark, "TAP TO GO BACK", look::kTitleFont, 22, {150, 22}, 0.5f, 2)->setColor(look::kCream);
    // Taking the height off keeps the upper edge at 1010 for both kinds: the plain mark lies at
    // 906, the named one at 870.
    mark->setPosition(170, 1010 - height);  // under the ride's score plate
    mark->setVisible(false);
    return mark;
}

}  // namespace

// The bands and marks are built once and hidden; later calls only change their text, place and
// visibility. root_ owns the tree, and the bare node pointers live by it. The board and the form
// are made when they are shown.
PlatformOverlay::PlatformOverlay() : root_(engine::Node::create()) {
    notice_ = engine::Node::create();
    notice_->addChild(makePanel(kNoticeSize));
    noticeTitleLabel_ = makeText(notice_, "", look::kTitleFont, 36, {kNoticeSize.width / 2, 80}, 0.5f, 2);
    noticeTitleLabel_->setColor(look::kYellow);
    noticeDetailLabel_ = makeText(notice_, "", look::kTextFont, 28, {kNoticeSize.width / 2, 38});
    noticeDetailLabel_->setColor(look::kCream);
    notice_->setPosition(kEdgeRoom + 4, kHeight - kEdgeRoom - kNoticeSize.height);
    notice_->setVisible(false);
    notice_->setLocalZOrder(3);  // over the board and a form (2): it may speak of them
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
    // The uncut rectangle is kept because showProgress cuts the fill from it each time. The scale
    // below is worked out from this full width too, so a cut piece keeps its true share of the
    // bar.
    progressFillRect_ = progressFill_->getTextureRect();
    progressFill_->setAnchorPoint({0, 0.5f});
    progressFill_->setPosition(24, 52);
    progressFill_->setScaleX(kBarWidth / progressFillRect_.size.width);
    progress_->addChild(progressFill_);
    cancel_ = addOverlayButton(progress_, "overlay_cancel.png", "overlay_cancel_pressed.png", "CANCEL", {514, 56});
    progress_->setPosition(kEdgeRoom, kEdgeRoom);
    progress_->setVisible(false);
    root_->addChild(progress_);

    replayMark_ = engine::Node::create();
    replayPlain_ = makeReplayMark(false, nullptr);
    replayNamed_ = makeReplayMark(true, &replayRiderLabel_);
    replayMark_->addChild(replayPlain_);
    replayMark_->addChild(replayNamed_);
    replayMark_->setVisible(false);
    root_->addChild(replayMark_);

    root_->getEngine().director().setOverlay(root_.get());
}

PlatformOverlay::~PlatformOverlay() {
    // The form and the board were built on root_, so they go while it still stands.
    form_.reset();
    board_.reset();
    engine::Director& director = root_->getEngine().director();
    // Another overlay may have been set since; only this one is taken away.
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
    // A notice shown over an older one starts the full time again.
    noticeFrames_ = kNoticeFrames;
    placeBands();
}

void PlatformOverlay::hideNotice() {
    notice_->setVisible(false);
    noticeFrames_ = 0;
}

void PlatformOverlay::showProgress(float fraction) {
    const bool appears = !progress_->isVisible();
    progress_->setVisible(true);
    const float done = std::clamp(fraction, 0.0f, 1.0f);
    engine::Rect shown = progressFillRect_;
    // The fill is cut, not squeezed: at 0.25 a quarter of the picture shows, 95 of the 380 points.
    // The cut is never narrower than 1, and at 0 the sprite is hidden instead.
    shown.size.width = std::max(1.0f, progressFillRect_.size.width * done);
    progressFill_->setTextureRect(shown);
    progressFill_->setVisible(done > 0);
    char words[48];
    // The percentage is cut off, not rounded: 0.999 still reads 99%.
    std::snprintf(words, sizeof words, "MAKING THE VIDEO  %d%%", int(done * 100));
    if (progressLabel_->getString() != words) progressLabel_->setString(words);
    // Placed at once when it appears, so it is not left at an old spot until the next tick; after
    // that tick moves it.
    if (appears) placeBands();
}

void PlatformOverlay::hideProgress() {
    // A finger may still be on CANCEL. Forgetting the press makes its release come to None, and
    // the normal look is put back for the next time the bar shows.
    if (pressed_ == Control::Cancel) showPressed(Control::Cancel, -1, false), pressed_ = Control::None;
    progress_->setVisible(false);
}

bool PlatformOverlay::progressShown() const { return progress_->isVisible(); }

void PlatformOverlay::showReplayMark(bool shown, const std::string& rider) {
    // The name is kept only while the mark is up, so replayRider is empty once it is hidden.
    replayRider_ = shown ? rider : "";
    replayMark_->setVisible(shown);
    replayPlain_->setVisible(rider.empty());
    replayNamed_->setVisible(!rider.empty());
    if (shown && !rider.empty()) {
        replayRiderLabel_->setString(rider);
        backend::fitWidth(replayRiderLabel_, 260);
    }
}

void PlatformOverlay::showBoard(const std::vector<BoardRow>& rows, const std::vector<bool>& watchable) {
    hideBoard();
    board_ = std::make_unique<BoardPanel>(root_.get(), rows, watchable);
    pressed_ = Control::None;
}

void PlatformOverlay::showPagedBoard(BoardPanel::Page page, const std::vector<BoardRow>& rows,
                                     const std::vector<bool>& watchable, const WorldPageView& world) {
    // A touch on the board being drawn again goes on (a swipe keeps moving
    // the rows): its control is looked up again in the new one.
    const Control pressed = pressed_;
    const int pressedRow = pressedRow_;
    // Reset first, so the old panel is gone before the new one is built; assigning alone would
    // have both alive for a moment.
    board_.reset();
    board_ = std::make_unique<BoardPanel>(root_.get(), page, rows, watchable, world);
    pressed_ = pressed;
    pressedRow_ = pressedRow;
    // A swipe has already given up its pressed look, so only a plain press gets it back.
    // pressedAt_ is left alone, which lets drag go on counting from where the touch began.
    if (!dragging_) showPressed(pressed_, pressedRow_, true);
}

void PlatformOverlay::hideBoard() {
    board_.reset();
    // A press of CANCEL belongs to the progress bar, and one made under a form belongs to the
    // form, so both outlive the board.
    if (pressed_ != Control::Cancel && !form_) pressed_ = Control::None, dragging_ = false;
}

bool PlatformOverlay::boardShown() const { return board_ != nullptr; }

void PlatformOverlay::showForm(const FormView& view) {
    hideForm();
    form_ = std::make_unique<TextForm>(root_.get(), view);
    // The form takes touches before anything else, so a press begun under it must not be finished
    // by a later release.
    pressed_ = Control::None;
    dragging_ = false;
}

void PlatformOverlay::hideForm() {
    form_.reset();
    if (pressed_ == Control::FormOk || pressed_ == Control::FormCancel || pressed_ == Control::FormBox)
        pressed_ = Control::None;
}

void PlatformOverlay::tick() {
    // The count is tested before it is lowered, so it rests at 0 and the notice is hidden just
    // once, on the 240th tick.
    if (noticeFrames_ > 0 && --noticeFrames_ == 0) notice_->setVisible(false);
    placeBands();
}

// The progress bar takes the highest place free of the screen's buttons
// (and the board's, a form's, and the REPLAY mark), then the notice the
// highest free of those and the bar.
void PlatformOverlay::placeBands() {
    // With neither band up, the walk through the scene is saved.
    if (!notice_->isVisible() && !progress_->isVisible()) return;
    controls_.clear();
    if (engine::Scene* scene = root_->getEngine().runningScene()) collectButtons(scene, controls_);
    if (replayMark_->isVisible()) {
        engine::Node* mark = replayPlain_->isVisible() ? replayPlain_ : replayNamed_;
        controls_.push_back(worldBox(mark->getChildren().front().get()));
    }
    if (board_)
        for (const engine::Rect& r : board_->buttons()) controls_.push_back(r);
    if (form_)
        for (const engine::Rect& r : form_->buttons()) controls_.push_back(r);
    if (progress_->isVisible()) {
        progress_->setPosition(kEdgeRoom, freeBandY(kEdgeRoom, kProgressSize, controls_));
        // progressBox reads the position set just above. With nothing else in the way the bar
        // takes 970, and the notice, starting from 1000, comes down to 848 to clear it.
        controls_.push_back(progressBox());
    }
    if (notice_->isVisible()) notice_->setPosition(kEdgeRoom + 4, freeBandY(kEdgeRoom + 4, kNoticeSize, controls_));
}

// Finds the owner of a control. The board or form may have gone since the press, so each is tested
// first and a late call does nothing.
void PlatformOverlay::showPressed(Control control, int row, bool pressed) {
    switch (control) {
    case Control::None:
    case Control::Board: return;
    case Control::Cancel: cancel_.showPressed(pressed); return;
    case Control::FormOk:
    case Control::FormCancel:
    case Control::FormBox:
        if (form_) form_->showPressed(control, pressed);
        return;
    default:
        if (board_) board_->showPressed(control, row, pressed);
        return;
    }
}

PlatformOverlay::Control PlatformOverlay::press(engine::Vec2 at) {
    Control control = Control::None;
    int row = -1;
    // The first of form, board and bar that is up answers alone: with a form open, a touch that
    // misses it is not tried on the board or on CANCEL.
    if (form_) {
        control = form_->hit(at);
    } else if (board_) {
        control = board_->hit(at, row);
    } else if (progress_->isVisible() && inside(progressBox(), at)) {
        // The bar beside CANCEL answers Board, so the touch counts as the overlay's though nothing
        // is pressed.
        control = inside(cancel_.box(), at) ? Control::Cancel : Control::Board;
    }
    // A touch that hits nothing leaves an earlier press standing.
    if (control == Control::None) return control;
    showPressed(pressed_, pressedRow_, false);  // one press at a time: the newest
    pressed_ = control;
    pressedRow_ = row;
    pressedAt_ = at;
    dragging_ = false;
    showPressed(control, row, true);
    return control;
}

bool PlatformOverlay::drag(engine::Vec2 at, int& rows) {
    rows = 0;
    const bool onRows = pressed_ == Control::List || (pressed_ == Control::Watch && board_ && board_->paged());
    if (!onRows || form_) return false;
    const float dy = at.y - pressedAt_.y;
    // The limit counts only for starting a swipe. Once begun, it stays one even when the finger
    // comes back to where it started.
    if (!dragging_ && std::abs(dy) <= kSwipe) return false;
    if (!dragging_) showPressed(pressed_, pressedRow_, false);  // a swipe, not a press of WATCH
    dragging_ = true;
    // Counted from the start of the touch, not from the last call, so results must not be added
    // up. A move of 0.4 row steps gives 0, one of 0.6 gives 1.
    rows = int(std::lround(dy / BoardPanel::kRowStep));
    return true;
}

PlatformOverlay::Control PlatformOverlay::release(engine::Vec2 at, int& row) {
    // Copied before the state is cleared: the touch is over whichever way this returns, and row
    // tells the pressed row even with None.
    const Control control = pressed_;
    row = pressedRow_;
    const bool swiped = dragging_;
    showPressed(control, row, false);
    pressed_ = Control::None;
    pressedRow_ = -1;
    dragging_ = false;
    if (swiped || control == Control::None || control == Control::Board || control == Control::List) return Control::None;
    int nowRow = -1;
    Control under = Control::None;
    if (control == Control::Cancel) under = progress_->isVisible() && inside(cancel_.box(), at) ? Control::Cancel : Control::None;
    else if (form_) under = form_->hit(at);
    else if (board_) under = board_->hit(at, nowRow);
    // CANCEL and a form's controls have no rows, so the comparison below is left to the control
    // alone.
    if (control == Control::Cancel || form_) nowRow = row;
    // The row must match as well: WATCH pressed on row 2 and lifted over row 3 gives None.
    return under == control && nowRow == row ? control : Control::None;
}

engine::Rect PlatformOverlay::closeButton() const { return board_ ? board_->box(Control::Close) : engine::Rect(); }

engine::Rect PlatformOverlay::cancelButton() const {
    // The button keeps its place while the bar is hidden, so visibility is asked first.
    return progress_->isVisible() ? cancel_.box() : engine::Rect();
}

engine::Rect PlatformOverlay::watchButton(size_t row) const {
    return board_ ? board_->box(Control::Watch, int(row)) : engine::Rect();
}

// Worked out from the position and the fixed size, so it answers for a hidden notice too.
engine::Rect PlatformOverlay::noticeBox() const {
    const engine::Vec2 at = notice_->getPosition();
    return engine::Rect(at.x, at.y, kNoticeSize.width, kNoticeSize.height);
}

engine::Rect PlatformOverlay::progressBox() const {
    const engine::Vec2 at = progress_->getPosition();
    return engine::Rect(at.x, at.y, kProgressSize.width, kProgressSize.height);
}

}  // namespace desktop
