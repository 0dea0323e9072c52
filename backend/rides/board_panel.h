// BoardPanel: the board of best rides as the overlay draws it, and what a
// touch on it is on. Without a server it is one page, the ten best rides of
// this device ("BEST RIDES", sized to its rows, WATCH on each row with a
// replay). With one it has two tabs at its top: MINE (the same rows) and
// WORLD, the world's board of a period (TODAY, WEEK, ALL TIME buttons),
// ten rows of its top 50 at a time from `firstRow` (a swipe, the mouse
// wheel or the up and down keys move them: the caller says which), the player's own row
// lit, a line with the player's rank (even outside the top 50) beside a
// NAME button, and one line under them for the page's state ("OFFLINE ...").
// Both pages are the same size, so the tabs stay where they are.
#pragma once

#include <string>
#include <vector>

#include "backend/rides/overlay_parts.h"
#include "backend/rides/ride_board.h"
#include "backend/world/world_service.h"

namespace engine {
class Node;
}

namespace desktop {

// What the WORLD page shows.
struct WorldPageView {
    world::Period period = world::Period::Day;
    std::vector<world::WorldRow> rows;  // the top 50, best first
    size_t firstRow = 0;                // the first of the rows shown
    std::string empty;                  // the list's one line when it has no rows
    std::string standing;               // the player's rank and best, one line
    std::string status;                 // the page's state, one line; empty: none
};

class BoardPanel {
public:
    enum class Page { Mine, World };
    static constexpr size_t kWorldRowsShown = 10;
    static constexpr float kRowStep = 70;  // a row's height: a swipe this long moves the list a row

    // One page: this device's best rides, as the board always was.
    BoardPanel(engine::Node* parent, const std::vector<BoardRow>& rows, const std::vector<bool>& watchable);
    // Two pages, `page` shown.
    BoardPanel(engine::Node* parent, Page page, const std::vector<BoardRow>& rows, const std::vector<bool>& watchable,
               const WorldPageView& world);
    ~BoardPanel();  // takes its node away
    BoardPanel(const BoardPanel&) = delete;
    BoardPanel& operator=(const BoardPanel&) = delete;

    // What `at` is on: Board for the panel (or the shade) away from its
    // buttons; row: a Watch's row (of the page's rows: the WORLD page's
    // count from its first, not from the first shown) or a Period's number.
    OverlayControl hit(engine::Vec2 at, int& row) const;
    void showPressed(OverlayControl control, int row, bool pressed);
    // Where things are (design points); empty when there is none.
    engine::Rect box(OverlayControl control, int row = 0) const;
    // Every button on it (for the bands that must cover none).
    std::vector<engine::Rect> buttons() const;
    bool paged() const { return paged_; }
    Page page() const { return page_; }

private:
    void build(engine::Node* parent, float height);
    void buildMine(const std::vector<BoardRow>& rows, const std::vector<bool>& watchable, float top);
    void buildTabs();
    void buildWorld(const WorldPageView& world);
    const OverlayButton* button(OverlayControl control, int row) const;

    engine::Node* root_ = nullptr;   // the shade and the panel
    engine::Node* panel_ = nullptr;
    engine::Size size_;
    bool paged_ = false;
    Page page_ = Page::Mine;
    OverlayButton close_;
    std::vector<OverlayButton> watch_;  // by row of the page; no sprite: no WATCH
    size_t watchFirst_ = 0;             // the row of watch_[0]
    engine::Node* tabs_[2] = {nullptr, nullptr};
    OverlayButton periods_[world::kPeriods];
    OverlayButton name_;
    int shownPeriod_ = -1;
    engine::Rect list_;  // the WORLD page's rows, in the panel's frame
};

}  // namespace desktop
