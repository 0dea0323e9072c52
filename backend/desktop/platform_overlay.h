// PlatformOverlay: what the desktop's services show over the game, in the
// game's look (its colours, its font, its close button): a short notice, a
// progress bar with CANCEL while a video is made, the board of best rides
// with a WATCH button on each row that has a replay, and the "REPLAY" mark
// while one plays. It is the director's overlay: drawn over every screen,
// never in the game's own crash picture. It only draws and says what a
// point hits; DesktopServices decides what a touch does.
#pragma once

#include <string>
#include <vector>

#include "backend/desktop/ride_board.h"
#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {
class Label;
class Node;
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
    // One frame has passed.
    void tick();

    enum class Control { None, Cancel, Close, Watch, Board };
    // What a point (design points) is on; row: the row of a Watch.
    Control hit(engine::Vec2 at, int& row) const;

    const std::string& noticeTitle() const { return noticeTitle_; }

private:
    engine::RefPtr<engine::Node> root_;
    engine::Node* notice_ = nullptr;
    engine::Label* noticeTitleLabel_ = nullptr;
    engine::Label* noticeDetailLabel_ = nullptr;
    engine::Node* progress_ = nullptr;
    engine::Node* progressFill_ = nullptr;
    engine::Label* progressLabel_ = nullptr;
    engine::Node* replayMark_ = nullptr;
    engine::Node* board_ = nullptr;
    std::vector<engine::Rect> watchButtons_;  // by row; empty rect: no WATCH
    int noticeFrames_ = 0;
    std::string noticeTitle_;
};

}  // namespace desktop
