// The desktop's overlay over the game's screens: the board's rows never run
// into each other whatever the score and the vehicle's name, the panel
// grows with its rows, a notice and the progress bar never cover a button
// the player may press, and the overlay's buttons press as the game's do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "backend/rides/platform_overlay.h"
#include "menu_fixture.h"

namespace {

using desktop::BoardRow;
using desktop::PlatformOverlay;
using menutest::MenuTest;

// Two opposite corners are converted to world space and then sorted, so the size stays positive
// even when a flip swaps them: corners (40, 50) and (10, 20) give origin (10, 20) and size 30 by
// 30. Only two corners are used, so the box fits a node turned by a multiple of 90 degrees, not
// one at a slant.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({s.width, s.height});
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: spans 0 to 10 and
// 10 to 20 fail the test because 10 < 10 is false.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Edges may coincide here, so a box counts as within itself and a panel exactly as large as the
// screen passes.
bool within(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// Walks the tree depth first and appends to out without clearing it. A hidden node is skipped with
// its whole subtree, so labels that are not drawn are not measured.
void collectLabels(engine::Node* node, std::vector<engine::Label*>& out) {
    for (const auto& child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) {
            if (!label->getString().empty()) out.push_back(label);
            // Reached for empty labels too: they have no text to collide, and nothing below a
            // label is searched.
            continue;
        }
        if (dynamic_cast<engine::Sprite*>(child.get())) continue;  // a button's label is measured with its button
        collectLabels(child.get(), out);
    }
}

// Gathers world boxes rather than nodes, so the result holds positions as they were at the time of
// the call; move or change the scene and it must be gathered again.
void collectButtons(engine::Node* node, std::vector<engine::Rect>& out) {
    for (const auto& child : node->getChildren()) {
        // Opacity is tested on the node itself, and a node faded to 0 takes its descendants out of
        // the search with it.
        if (!child->isVisible() || child->getOpacity() == 0) continue;
        if (dynamic_cast<lanehop::WButton*>(child.get())) out.push_back(worldBox(child.get()));
        collectButtons(child.get(), out);
    }
}

// The board's node is the overlay's last child; its panel the node after the shade.
engine::Node* boardPanel() {
    // Holds only while the board is the newest thing added to the overlay, so call it right after
    // showBoard, before a notice or the bar goes up.
    engine::Node* board = engine::Director::get().getOverlay()->getChildren().back().get();
    return board->getChildren().at(1).get();
}

class PlatformOverlayTest : public MenuTest {};

// One board to lay out. watchable runs parallel to rows and is indexed by row number in the test,
// so both need the same length.
struct BoardCase {
    const char* what;
    std::vector<BoardRow> rows;
    std::vector<bool> watchable;
};

// Ten rows with scores from seven digits down to one. They are not in rank order, and the replay
// name is left empty: whether a row gets a watch button is set by the separate watchable list.
std::vector<BoardRow> widestRows() {
    std::vector<BoardRow> rows;
    const int scores[] = {1234567, 9999999, 888888, 77777, 6666, 555, 44, 3, 2, 1};
    const int vehicles[] = {12, 1, 6, 9, 11, 12, 5, 7, 0, 12};
    for (int i = 0; i < 10; ++i) rows.push_back({scores[i], "2026-12-24T07:55:00Z", vehicles[i], ""});
    return rows;
}

TEST_F(PlatformOverlayTest, TheBoardsRowsNeverRunIntoEachOther) {
    // Order matters: the ten-row boards come first because the two short ones are compared with
    // the height they leave in lastHeight.
    const std::vector<BoardCase> cases = {
        {"ten rows, none to watch", widestRows(), std::vector<bool>(10, false)},
        {"ten rows, all to watch", widestRows(), std::vector<bool>(10, true)},
        {"the piggy bank alone, to watch", {{1234567, "2026-12-24T07:55:00Z", 12, "x"}}, {true}},
        {"an empty board", {}, {}},
    };
    // One overlay serves all the cases, so each showBoard must also replace the board of the case
    // before.
    PlatformOverlay overlay;
    float lastHeight = 0;
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.what);
        overlay.showBoard(c.rows, c.watchable);
        runner.step();
        engine::Node* panel = boardPanel();
        const engine::Rect panelBox = worldBox(panel);
        EXPECT_TRUE(within(panelBox, engine::Rect(0, 0, 640, 1136))) << "the panel fits the screen";
        std::vector<engine::Label*> labels;
        collectLabels(panel, labels);
        std::vector<engine::Rect> boxes;
        for (engine::Label* label : labels) {
            EXPECT_EQ(label->getString().find('\n'), std::string::npos) << label->getString() << ": one line";
            boxes.push_back(worldBox(label));
        }
        // Buttons go in after all the labels, so an index below labels.size() is a label and
        // anything from there on is a button; the failure messages below rely on this.
        boxes.push_back(overlay.closeButton());
        for (size_t row = 0; row < c.rows.size(); ++row) {
            const engine::Rect watch = overlay.watchButton(row);
            // A box without width stands for a row with no watch button. The bool() turns the
            // vector<bool> proxy into a plain value to compare.
            EXPECT_EQ(watch.size.width > 0, bool(c.watchable[row])) << "row " << row;
            if (watch.size.width > 0) boxes.push_back(watch);
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(within(boxes[i], panelBox)) << (i < labels.size() ? labels[i]->getString() : "a button");
            // Starting at i + 1 checks each pair once and never a box against itself: three boxes
            // give 0-1, 0-2 and 1-2.
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const std::string a = i < labels.size() ? labels[i]->getString() : "a button";
                const std::string b = j < labels.size() ? labels[j]->getString() : "a button";
                EXPECT_FALSE(overlaps(boxes[i], boxes[j])) << a << " runs into " << b;
            }
        }
        if (c.rows.size() == 10) lastHeight = panelBox.size.height;
        if (c.rows.size() <= 1) {
            // If the ten-row panel were 900 high, a panel with one row or none would have to stay
            // under 450.
            EXPECT_LT(panelBox.size.height, lastHeight * 0.5f) << "the panel is sized to its rows";
        }
    }
}

// Every screen the notice may come up over: the home screen, the shop, the
// results screen's main page and its share page; with the progress bar up
// as well, neither covers the other.
TEST_F(PlatformOverlayTest, NoticesAndTheProgressBarCoverNoButton) {
    PlatformOverlay overlay;
    struct Screen {
        const char* what;
        // A factory rather than a scene, because each screen is built afresh for the pass without
        // the bar and the pass with it.
        std::function<engine::Scene*()> make;
        bool sharePage;
    };
    const std::vector<Screen> screens = {
        {"home", [] { return lanehop::HomeScene::scene(); }, false},
        {"shop", [] { return lanehop::ShopScene::scene(-1); }, false},
        {"results", [] { return lanehop::ScoreScene::scene(); }, false},
        {"results, share page", [] { return lanehop::ScoreScene::scene(); }, true},
    };
    for (const Screen& screen : screens) {
        for (bool withBar : {false, true}) {
            SCOPED_TRACE(std::string(screen.what) + (withBar ? ", with the bar" : ""));
            engine::Scene* scene = show(screen.make());
            if (screen.sharePage) {
                tap(menutest::onMainPage(879.5f, 45));  // the share button
                // Lets the share page come in before the buttons are gathered, since their boxes
                // are taken where they stand at that moment.
                runner.stepSeconds(1.0);
            }
            if (withBar) {
                overlay.showProgress(0.5f);
            } else {
                // The overlay outlives the passes, so the bar from the previous screen's second
                // pass is still up here and has to go.
                overlay.hideProgress();
            }
            overlay.showNotice("SCREENSHOT SAVED", "Saved to Pictures: lanehop-ride-20270103-161500.png");
            runner.step();
            std::vector<engine::Rect> buttons;
            collectButtons(scene, buttons);
            // With no buttons the loop below would pass without checking anything.
            ASSERT_FALSE(buttons.empty());
            for (const engine::Rect& b : buttons) {
                EXPECT_FALSE(overlaps(overlay.noticeBox(), b)) << "the notice covers a button at " << b.origin.x << ", "
                                                               << b.origin.y;
                if (withBar) {
                    EXPECT_FALSE(overlaps(overlay.progressBox(), b)) << "the bar covers a button at " << b.origin.x
                                                                     << ", " << b.origin.y;
                }
            }
            if (withBar) {
                EXPECT_FALSE(overlaps(overlay.noticeBox(), overlay.progressBox()));
            }
            EXPECT_TRUE(within(overlay.noticeBox(), engine::Rect(0, 0, 640, 1136)));
        }
    }
    // Over a watched ride the notice keeps clear of the REPLAY mark too.
    overlay.hideProgress();
    overlay.showReplayMark(true);
    overlay.showNotice("VIDEO SAVED", "Saved to Videos: lanehop-ride-20270103-161500.mp4");
    std::vector<engine::Label*> labels;
    collectLabels(engine::Director::get().getOverlay(), labels);
    for (engine::Label* label : labels) {
        if (label->getString() != "REPLAY") continue;
        // The mark's background is taken to be the first child beside its label, so the whole
        // panel is measured and not just the word.
        const engine::Node* markPanel = label->getParent()->getChildren().front().get();
        EXPECT_FALSE(overlaps(overlay.noticeBox(), worldBox(markPanel))) << "the notice covers the REPLAY mark";
    }
}

// Pressed look while the finger is on a button; its work only when the
// finger is lifted over it, as WButton does.
TEST_F(PlatformOverlayTest, ItsButtonsPressAsTheGamesDo) {
    PlatformOverlay overlay;
    // Row 0 can be watched and row 1 cannot, which gives a single watch button to aim at.
    overlay.showBoard({{150, "2026-12-24T07:55:00Z", 3, "x"}, {120, "2026-12-23T07:55:00Z", 4, ""}}, {true, false});
    const engine::Rect watch = overlay.watchButton(0);
    const engine::Vec2 on(watch.origin.x + watch.size.width / 2, watch.origin.y + watch.size.height / 2);
    // Starts at -1 so that the 0 expected later can only have been written by release.
    int row = -1;

    EXPECT_EQ(overlay.press(on), PlatformOverlay::Control::Watch);
    EXPECT_EQ(overlay.release({on.x, on.y + 300}, row), PlatformOverlay::Control::None) << "lifted off it";
    // The release before ended that press, so the button has to be pressed anew before lifting
    // over it can count.
    EXPECT_EQ(overlay.press(on), PlatformOverlay::Control::Watch);
    EXPECT_EQ(overlay.release(on, row), PlatformOverlay::Control::Watch);
    EXPECT_EQ(row, 0);

    const engine::Rect close = overlay.closeButton();
    const engine::Vec2 onClose(close.origin.x + close.size.width / 2, close.origin.y + close.size.height / 2);
    EXPECT_EQ(overlay.press(onClose), PlatformOverlay::Control::Close);
    EXPECT_EQ(overlay.release(onClose, row), PlatformOverlay::Control::Close);
    EXPECT_EQ(overlay.press({5, 5}), PlatformOverlay::Control::Board) << "the board takes every touch while it is up";
    EXPECT_EQ(overlay.release({5, 5}, row), PlatformOverlay::Control::None);

    overlay.hideBoard();
    // The same overlay that just took a touch on no button now lets one near the middle of the
    // screen go.
    EXPECT_EQ(overlay.press({320, 600}), PlatformOverlay::Control::None) << "nothing of the overlay is there";
    // The bar goes up only after hideBoard, because a board still showing would take the touch
    // meant for the cancel button.
    overlay.showProgress(0.25f);
    runner.step();
    const engine::Rect cancel = overlay.cancelButton();
    const engine::Vec2 onCancel(cancel.origin.x + cancel.size.width / 2, cancel.origin.y + cancel.size.height / 2);
    EXPECT_EQ(overlay.press(onCancel), PlatformOverlay::Control::Cancel);
    EXPECT_EQ(overlay.release(onCancel, row), PlatformOverlay::Control::Cancel);
}

}  // namespace
