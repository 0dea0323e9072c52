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

#include <string>
#include <vector>

#include "backend/rides/ride_board.h"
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
    void showProgress(float fraction);  // 0..1
    void hideProgress();
    bool progressShown() const;
    void showReplayMark(bool shown);
    // The board, top first; watchable[i]: row i has a replay to play.
    void showBoard(const std::vector<BoardRow>& rows, const std::vector<bool>& watchable);
    void hideBoard();
    bool boardShown() const;
    // One frame has passed: the notice's time, and where the bands sit.
    void tick();

    enum class Control { None, Cancel, Close, Watch, Board };
    // A touch begins at `at` (design points): what it is on (None: not the
    // overlay's); a button shows its pressed look.
    Control press(engine::Vec2 at);
    // The touch that pressed ends at `at`: the control it was pressed on
    // when it is lifted over it (row: the row of a Watch), else None.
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

private:
    struct Button {
        engine::Sprite* sprite = nullptr;
        engine::Sprite* pressedSprite = nullptr;  // none: the button darkens while pressed
    };
    void showPressed(Control control, int row, bool pressed);
    Button* button(Control control, int row);
    void placeBands();

    engine::RefPtr<engine::Node> root_;
    engine::Node* notice_ = nullptr;
    engine::Label* noticeTitleLabel_ = nullptr;
    engine::Label* noticeDetailLabel_ = nullptr;
    engine::Node* progress_ = nullptr;
    engine::Sprite* progressFill_ = nullptr;
    engine::Rect progressFillRect_;
    engine::Label* progressLabel_ = nullptr;
    Button cancel_;
    engine::Node* replayMark_ = nullptr;
    engine::Node* board_ = nullptr;
    Button close_;
    std::vector<Button> watch_;  // by row; no sprite: no WATCH
    std::vector<engine::Rect> controls_;  // the screen's buttons, kept between frames
    Control pressed_ = Control::None;
    int pressedRow_ = -1;
    int noticeFrames_ = 0;
    std::string noticeTitle_, noticeDetail_;
};

}  // namespace desktop
