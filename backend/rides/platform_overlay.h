// PlatformOverlay: what the desktop's services show over the game, in the
// game's look (the baked panel and buttons, its fonts and palette): a short
// notice, a progress bar with CANCEL while a video is made, the board of
// best rides with a WATCH button on each row that has a replay, and the
// "REPLAY" mark while one plays. It is the director's overlay: drawn over
// every screen, never in the game's own crash picture. A notice and the
// progress bar sit where they cover none of the screen's buttons. Its
// buttons press as the game's do: pressed look while the finger is on
// them, their work when it is lifted over them. It only draws and says
// what a touch did; DesktopServices decides what follows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/rides/board_panel.h"
#include "backend/rides/overlay_parts.h"
#include "backend/rides/ride_board.h"
#include "backend/rides/text_form.h"
#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace desktop {

class PlatformOverlay {
public:
    PlatformOverlay();   // installs itself as the director's overlay
    ~PlatformOverlay();  // and takes itself away

    // Two lines (a title, then the detail) for about four seconds.
    void showNotice(const std::string& title, const std::string& detail);
    void hideNotice();
    void showProgress(float fraction);  // 0..1
    void hideProgress();
    bool progressShown() const;
    // `rider`: the name of the world's player whose ride it is (none: the
    // player's own).
    void showReplayMark(bool shown, const std::string& rider = "");
    // The board, top first; watchable[i]: row i has a replay to play.
    void showBoard(const std::vector<BoardRow>& rows, const std::vector<bool>& watchable);
    // The board with its two pages, `page` shown (drawn again from scratch).
    void showPagedBoard(BoardPanel::Page page, const std::vector<BoardRow>& rows, const std::vector<bool>& watchable,
                        const WorldPageView& world);
    void hideBoard();
    bool boardShown() const;
    const BoardPanel* board() const { return board_.get(); }
    // A form over everything else (the board stays under it).
    void showForm(const FormView& view);
    void hideForm();
    bool formShown() const { return form_ != nullptr; }
    TextForm* form() { return form_.get(); }
    // One frame has passed: the notice's time, and where the bands sit.
    void tick();

    using Control = OverlayControl;
    // A touch begins at `at` (design points): what it is on (None: not the
    // overlay's); a button shows its pressed look.
    Control press(engine::Vec2 at);
    // The touch that pressed moves to `at`. On the WORLD page's rows (a
    // WATCH among them) a move of more than a few points up or down is a
    // swipe: true, with how many rows it has moved the list since the touch
    // began (up: positive); the press is no press any more.
    bool drag(engine::Vec2 at, int& rows);
    // The touch that pressed ends at `at`: the control it was pressed on
    // when it is lifted over it (row: the row of a Watch, the number of a
    // Period), else None (a swipe ends as None).
    Control release(engine::Vec2 at, int& row);

    // Where things are (design points): the close button, row i's WATCH
    // (empty without one), CANCEL, the notice and the progress bar.
    engine::Rect closeButton() const;
    engine::Rect cancelButton() const;
    engine::Rect watchButton(size_t row) const;
    engine::Rect noticeBox() const;
    engine::Rect progressBox() const;
    const std::string& noticeTitle() const { return noticeTitle_; }
    const std::string& noticeDetail() const { return noticeDetail_; }
    const std::string& replayRider() const { return replayRider_; }

private:
    void showPressed(Control control, int row, bool pressed);
    void placeBands();

    engine::RefPtr<engine::Node> root_;
    engine::Node* notice_ = nullptr;
    engine::Label* noticeTitleLabel_ = nullptr;
    engine::Label* noticeDetailLabel_ = nullptr;
    engine::Node* progress_ = nullptr;
    engine::Sprite* progressFill_ = nullptr;
    engine::Rect progressFillRect_;
    engine::Label* progressLabel_ = nullptr;
    OverlayButton cancel_;
    engine::Node* replayMark_ = nullptr;
    engine::Node* replayPlain_ = nullptr;  // the mark's two kinds: the player's ride,
    engine::Node* replayNamed_ = nullptr;  // and a world ride with its rider's name
    engine::Label* replayRiderLabel_ = nullptr;
    std::string replayRider_;
    std::unique_ptr<BoardPanel> board_;
    std::unique_ptr<TextForm> form_;
    std::vector<engine::Rect> controls_;  // the screen's buttons, kept between frames
    Control pressed_ = Control::None;
    int pressedRow_ = -1;
    engine::Vec2 pressedAt_;
    bool dragging_ = false;
    int noticeFrames_ = 0;
    std::string noticeTitle_, noticeDetail_;
};

}  // namespace desktop
