// BoardPanel: the board's panel of the baked panel picture, its rows in the
// game's fonts, its buttons of the baked button pictures.
#include "backend/rides/board_panel.h"

#include <algorithm>
#include <cmath>

#include "backend/common/panel_art.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "menus/config.h"

namespace desktop {
namespace {

using backend::fitWidth;
using backend::makeText;
namespace look = backend::panel;

// The design size of the screen: the shade covers it and the panel is centred in it. The other x
// and y values here are measured from the panel's own lower left corner, with y growing upwards.
constexpr float kWidth = 640, kHeight = 1136;
// A title row, then one row per ride.
constexpr float kBoardWidth = 600, kBoardTitle = 130, kBoardFoot = 28;
constexpr float kRankRight = 66, kScoreLeft = 80, kScoreRoom = 150, kNameLeft = 244, kWatchCentre = 520;
// Both widths start at kNameLeft: 244 + 196 = 440 stops 80 short of WATCH's centre at 520, and 244
// + 326 = 570 stops 30 short of the panel's right edge when there is no WATCH.
constexpr float kNameRoomWithWatch = 196, kNameRoom = 326;
// On WORLD the rows' WATCH leaves room for the list's scroll bar at the edge.
constexpr float kWorldWatchCentre = 510, kScrollBarRight = 10, kScrollBarWidth = 5;
// With pages: the tabs in the title row, on WORLD the periods' buttons under
// them, ten rows, and a foot of two lines (the player's rank beside NAME,
// then the page's state).
constexpr float kPagedHeight = 1040, kPeriodsBelowTop = 150, kWorldListBelowTop = 195;
// These sit in the strip under the WORLD list: 1040 - 195 leaves the list's top at 845, ten rows
// of 70 bring its bottom to 145, and both lines fit below that.
constexpr float kStandingY = 100, kStatusY = 38;
constexpr float kTabX[2] = {150, 350};
// Positions and words are indexed by the number of a world::Period, so their order must follow
// that enum's values.
constexpr float kPeriodX[world::kPeriods] = {120, 300, 480};
const char* const kPeriodWords[world::kPeriods] = {"TODAY", "WEEK", "ALL TIME"};
const engine::Color4B kOwnRow(255, 255, 0, 56);
const engine::Color4B kTrack(255, 244, 220, 50), kThumb(255, 244, 220, 170);
const engine::Color3B kTabOff(150, 140, 190);

// A type the configuration does not know gives "?", so a row naming such a vehicle still draws.
std::string vehicleName(int type) {
    const lanehop::Vehicle* vehicle = lanehop::Config::vehicle(type);
    return vehicle ? oneLine(vehicle->shopName) : "?";
}

// One row of a board: rank, score, a name over a second line, WATCH.
void addRow(engine::Node* panel, float y, const std::string& rank, int score, const std::string& name,
            const std::string& below, bool watchable, OverlayButton& watch, float watchCentre = kWatchCentre) {
    // The rank hangs from its right end, so the dots of "9." and "10." line up; the score and the
    // name start from their left ends.
    makeText(panel, rank, look::kTitleFont, 30, {kRankRight, y}, 1.0f, 2);
    engine::Label* scoreLabel = makeText(panel, std::to_string(score), look::kTitleFont, 36, {kScoreLeft, y}, 0.0f, 2);
    scoreLabel->setColor(look::kYellow);
    fitWidth(scoreLabel, kScoreRoom);
    // A WATCH moved left takes the same amount off the name's room: on WORLD 196 - (520 - 510) =
    // 186, which keeps the gap between them at its width on the other board.
    const float nameRoom = watchable ? kNameRoomWithWatch - (kWatchCentre - watchCentre) : kNameRoom;
    fitWidth(makeText(panel, name, look::kTextFont, 28, {kNameLeft, y + 14}, 0.0f), nameRoom);
    engine::Label* second = makeText(panel, below, look::kTextFont, 22, {kNameLeft, y - 18}, 0.0f);
    second->setColor(look::kCream);
    fitWidth(second, nameRoom);
    // Without a replay `watch` is left as the caller passed it, an empty button that tests false;
    // button(), hit() and buttons() pass over such entries.
    if (watchable)
        watch = addOverlayButton(panel, "overlay_button.png", "overlay_button_pressed.png", "WATCH", {watchCentre, y});
}

// Turns a rectangle of the panel's frame into world points. Just the corner is converted and the
// size is kept, which holds as long as the panel is neither scaled nor turned.
engine::Rect inPanelFrame(const engine::Node* panel, const engine::Rect& r) {
    const engine::Vec2 at = panel->convertToWorldSpace(r.origin);
    return engine::Rect(at.x, at.y, r.size.width, r.size.height);
}

}  // namespace

// The panel is as high as its rows: three rows give 130 + 3 * 70 + 28 = 368. An empty board is
// given the height of one row, 228 in total, where its "NO BEST RIDE YET" goes.
BoardPanel::BoardPanel(engine::Node* parent, const std::vector<BoardRow>& rows, const std::vector<bool>& watchable) {
    const size_t shownRows = std::max<size_t>(rows.size(), 1);
    build(parent, kBoardTitle + kRowStep * float(shownRows) + kBoardFoot);
    makeText(panel_, "BEST RIDES", look::kTitleFont, 50, {size_.width / 2 - 20, size_.height - 64}, 0.5f, 3)
        ->setColor(look::kYellow);
    buildMine(rows, watchable, size_.height - kBoardTitle);
}

// Page, period and first row are fixed here, as no method changes them later: showing another page
// or scrolling the list takes a new BoardPanel. The height does not depend on the rows.
BoardPanel::BoardPanel(engine::Node* parent, Page page, const std::vector<BoardRow>& rows,
                       const std::vector<bool>& watchable, const WorldPageView& world)
    : paged_(true), page_(page) {
    build(parent, kPagedHeight);
    buildTabs();
    if (page == Page::Mine) buildMine(rows, watchable, size_.height - kBoardTitle);
    else buildWorld(world);
}

// The panel, its labels and its buttons hang under root_, so this one removal takes them off the
// screen together.
BoardPanel::~BoardPanel() { root_->removeFromParent(); }

// The shade over the screen, the panel in its middle, its close button.
void BoardPanel::build(engine::Node* parent, float height) {
    // Must run before the other build steps: they add their nodes to panel_ and measure down from
    // size_, and both are set here.
    root_ = engine::Node::create();
    root_->addChild(engine::LayerColor::create(look::kShade, kWidth, kHeight));
    size_ = engine::Size(kBoardWidth, height);
    panel_ = backend::makePanel(size_);
    // A panel 1040 high lands at (20, 48), one of three rows at (20, 384). Rounding keeps y a
    // whole number should a height ever be odd.
    panel_->setPosition((kWidth - size_.width) / 2, std::round((kHeight - size_.height) / 2));
    root_->addChild(panel_);
    close_.sprite = engine::Sprite::create("menu_icon_close.png");
    close_.sprite->setPosition(size_.width - 58, size_.height - 60);
    panel_->addChild(close_.sprite);
    parent->addChild(root_);
}

// `top` is the upper edge of the first row, and rows go down from it. Ranks are simply positions
// counted from 1, so the rows have to come best first.
void BoardPanel::buildMine(const std::vector<BoardRow>& rows, const std::vector<bool>& watchable, float top) {
    if (rows.empty())
        makeText(panel_, "NO BEST RIDE YET", look::kTitleFont, 36, {size_.width / 2, top - kRowStep / 2}, 0.5f, 2);
    // One entry per row, with or without a replay, so that an index into watch_ is also the row's
    // number; watchFirst_ stays 0 on this page.
    watch_.assign(rows.size(), OverlayButton());
    for (size_t i = 0; i < rows.size(); ++i) {
        const BoardRow& row = rows[i];
        // The half step puts y in the row's middle: with top at 910 the first row is centred at
        // 875, the second at 805. A `watchable` shorter than the rows means no WATCH for the rest.
        addRow(panel_, top - kRowStep * (float(i) + 0.5f), std::to_string(i + 1) + ".", row.score,
               vehicleName(row.vehicle), row.date.substr(0, 10), i < watchable.size() && watchable[i], watch_[i]);
    }
}

// MINE and WORLD in the title row, the page shown in yellow over a bar.
void BoardPanel::buildTabs() {
    // In the order of Page's values, since page_ is compared with the index; box() and
    // showPressed() rely on the same order, 0 for MINE and 1 for WORLD.
    const char* words[2] = {"MINE", "WORLD"};
    for (int tab = 0; tab < 2; ++tab) {
        const bool shown = int(page_) == tab;
        engine::Label* label =
            makeText(panel_, words[tab], look::kTitleFont, 50, {kTabX[tab], size_.height - 64}, 0.5f, 3);
        label->setColor(shown ? look::kYellow : kTabOff);
        tabs_[tab] = label;
        if (!shown) continue;
        // The bar is measured from the finished word and ends 6 points inside it on either side: a
        // word 120 wide gets a bar of 108.
        const float width = label->getContentSize().width;
        auto* bar = engine::LayerColor::create(engine::Color4B(255, 255, 0, 255), width - 12, 5);
        bar->setPosition(kTabX[tab] - (width - 12) / 2, size_.height - 104);
        panel_->addChild(bar);
    }
}

void BoardPanel::buildWorld(const WorldPageView& world) {
    shownPeriod_ = int(world.period);
    for (int p = 0; p < world::kPeriods; ++p) {
        periods_[p] = addOverlayButton(panel_, "overlay_button.png", "overlay_button_pressed.png", kPeriodWords[p],
                                       {kPeriodX[p], size_.height - kPeriodsBelowTop});
        if (p != int(world.period)) continue;
        periods_[p].showPressed(true);  // the period shown stays pressed in, its word in yellow
        // The word on the pressed picture is a label among that sprite's children, so it is looked
        // for there; children of other types are left alone.
        for (const auto& child : periods_[p].pressedSprite->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) label->setColor(look::kYellow);
    }
    const float top = size_.height - kWorldListBelowTop;
    // Ten rows high even when fewer are shown, so a swipe that starts on the blank part still
    // counts as on the list. Its width above zero is also how box() knows there is a list.
    list_ = engine::Rect(0, top - kRowStep * kWorldRowsShown, size_.width, kRowStep * kWorldRowsShown);
    if (world.rows.empty())
        fitWidth(makeText(panel_, world.empty, look::kTitleFont, 34, {size_.width / 2, top - kRowStep * 2}, 0.5f, 2),
                 size_.width - 60);
    // Held to the number of rows, so a first row past the end shows none instead of reading
    // outside the vector. With 50 rows and firstRow 20, rows 20 to 29 are shown.
    const size_t first = std::min(world.firstRow, world.rows.size());
    const size_t last = std::min(first + kWorldRowsShown, world.rows.size());
    // Lets button() and hit() turn an index into watch_ into a row of the whole page and back:
    // with 20 here, watch_[3] belongs to row 23.
    watchFirst_ = first;
    watch_.assign(last - first, OverlayButton());
    for (size_t i = first; i < last; ++i) {
        const world::WorldRow& row = world.rows[i];
        const float y = top - kRowStep * (float(i - first) + 0.5f);
        if (row.mine) {
            // Added before the row's texts so that it lies beneath them. At 66 high in a row of 70
            // it leaves 2 points free above and below.
            auto* band = engine::LayerColor::create(kOwnRow, size_.width - 40, kRowStep - 4);
            band->setPosition(20, y - (kRowStep - 4) / 2);
            panel_->addChild(band);
        }
        addRow(panel_, y, std::to_string(row.rank) + ".", row.score, row.name,
               row.date.substr(0, 10) + "  " + vehicleName(row.vehicle), !row.id.empty(), watch_[i - first],
               kWorldWatchCentre);
    }
    // Where the rows shown lie among the fifty.
    if (world.rows.size() > kWorldRowsShown) {
        auto* track = engine::LayerColor::create(kTrack, kScrollBarWidth, list_.size.height);
        track->setPosition(size_.width - kScrollBarRight - kScrollBarWidth, list_.origin.y);
        panel_->addChild(track);
        const float share = float(kWorldRowsShown) / float(world.rows.size());
        // With 50 rows the thumb is 700 * 10 / 50 = 140 high. The least height of 24 keeps it
        // visible if the list ever grows very long.
        const float thumbHeight = std::max(24.0f, list_.size.height * share);
        // 0 at the top of the list, 1 when the last ten rows are shown. The condition around this
        // block keeps the divisor at 1 or more.
        const float along = float(first) / float(world.rows.size() - kWorldRowsShown);
        auto* thumb = engine::LayerColor::create(kThumb, kScrollBarWidth, thumbHeight);
        // y grows upwards, hence 1 - along: of 50 rows, a first row of 0 puts the thumb's bottom
        // at 145 + 560 = 705, 20 puts it at 425 and 40 at 145, the list's lower edge.
        thumb->setPosition(size_.width - kScrollBarRight - kScrollBarWidth,
                           list_.origin.y + (list_.size.height - thumbHeight) * (1 - along));
        panel_->addChild(thumb);
    }
    // In the text font: it may hold the player's name, in any script.
    engine::Label* standing = makeText(panel_, world.standing, look::kTextFont, 32, {40, kStandingY}, 0.0f, 2);
    standing->setColor(look::kYellow);
    // 393 points from x = 40, so a long line is fitted to end at 433, before the NAME button
    // centred at 510.
    fitWidth(standing, kWatchCentre - 75 - 40 - 12);
    name_ = addOverlayButton(panel_, "overlay_button.png", "overlay_button_pressed.png", "NAME",
                             {kWorldWatchCentre, kStandingY});
    if (!world.status.empty()) {
        engine::Label* status = makeText(panel_, world.status, look::kTextFont, 24, {size_.width / 2, kStatusY});
        status->setColor(look::kCream);
        fitWidth(status, size_.width - 60);
    }
}

// Null when the control is not on this page or is no OverlayButton, as with the tabs, the list and
// the panel itself. The pointer leads into this object and is good only while the panel lives.
const OverlayButton* BoardPanel::button(OverlayControl control, int row) const {
    switch (control) {
    case OverlayControl::Close: return &close_;
    case OverlayControl::Name: return name_ ? &name_ : nullptr;
    case OverlayControl::Period: return row >= 0 && row < world::kPeriods && periods_[row] ? &periods_[row] : nullptr;
    case OverlayControl::Watch: {
        // This subtraction wraps round when row is below watchFirst_, so the return tests row
        // first and uses i only after that: with a first row of 20, row 23 gives 3 and row 5 gives
        // null.
        const size_t i = size_t(row) - watchFirst_;
        return row >= 0 && size_t(row) >= watchFirst_ && i < watch_.size() && watch_[i] ? &watch_[i] : nullptr;
    }
    default: return nullptr;
    }
}

engine::Rect BoardPanel::box(OverlayControl control, int row) const {
    if (control == OverlayControl::MinePage || control == OverlayControl::WorldPage) {
        const engine::Node* tab = tabs_[control == OverlayControl::WorldPage ? 1 : 0];
        if (!tab) return engine::Rect();
        const engine::Rect r = worldBox(tab);
        // 16 points more on each side than the word itself, so a touch need not land exactly on
        // the letters.
        return engine::Rect(r.origin.x - 16, r.origin.y - 16, r.size.width + 32, r.size.height + 32);
    }
    if (control == OverlayControl::List) return list_.size.width > 0 ? inPanelFrame(panel_, list_) : engine::Rect();
    if (control == OverlayControl::Board) return worldBox(panel_);
    const OverlayButton* b = button(control, row);
    return b ? b->box() : engine::Rect();
}

std::vector<engine::Rect> BoardPanel::buttons() const {
    std::vector<engine::Rect> out{close_.box()};
    for (const OverlayButton& w : watch_)
        if (w) out.push_back(w.box());
    for (const OverlayButton& p : periods_)
        if (p) out.push_back(p.box());
    if (name_) out.push_back(name_.box());
    // Both tabs are listed, the one already shown too. The list is left out, as it is an area to
    // swipe and not a button.
    for (OverlayControl tab : {OverlayControl::MinePage, OverlayControl::WorldPage})
        if (paged_) out.push_back(box(tab));
    return out;
}

// The order matters: the WATCH buttons lie inside the list's rectangle, so the list is asked after
// them or it would take their touches. Board is what remains, even for a point off the panel.
OverlayControl BoardPanel::hit(engine::Vec2 at, int& row) const {
    row = -1;
    if (inside(close_.box(), at)) return OverlayControl::Close;
    // The comma expression stores the page's row in `row` and then returns the control.
    for (size_t i = 0; i < watch_.size(); ++i)
        if (watch_[i] && inside(watch_[i].box(), at)) return row = int(watchFirst_ + i), OverlayControl::Watch;
    for (int p = 0; p < world::kPeriods; ++p)
        if (periods_[p] && inside(periods_[p].box(), at)) return row = p, OverlayControl::Period;
    if (name_ && inside(name_.box(), at)) return OverlayControl::Name;
    if (paged_) {
        if (inside(box(OverlayControl::MinePage), at)) return OverlayControl::MinePage;
        if (inside(box(OverlayControl::WorldPage), at)) return OverlayControl::WorldPage;
    }
    if (inside(box(OverlayControl::List), at)) return OverlayControl::List;
    return OverlayControl::Board;
}

void BoardPanel::showPressed(OverlayControl control, int row, bool pressed) {
    if (control == OverlayControl::MinePage || control == OverlayControl::WorldPage) {
        const int tab = control == OverlayControl::WorldPage ? 1 : 0;
        // The tab of the page shown keeps its yellow; the other turns cream while held and goes
        // back to its dim colour on release.
        if (tabs_[tab] && tab != int(page_)) tabs_[tab]->setColor(pressed ? look::kCream : kTabOff);
        return;
    }
    if (control == OverlayControl::Period && row == shownPeriod_) return;  // it stays pressed in
    // A control without a button here is ignored, so a caller can pass on whatever hit() returned.
    if (const OverlayButton* b = button(control, row)) b->showPressed(pressed);
}

}  // namespace desktop
