// WorldScreens: what the overlay shows of the world's board, and what its
// touches and keys do there --
//   - the board's pages: MINE (this device's best rides) and WORLD (the
//     world's board of today, this week or all time, fetched as the page or
//     its period opens; its top 50, ten at a time, moved by a swipe, the
//     mouse wheel or the up and down keys; the left and right keys change the period). Without
//     a server the board is MINE alone, as it always was;
//   - WATCH on a WORLD row: the ride's replay fetched, then handed to the
//     services to play (takeWatch) with its rider's name;
//   - the name form: offered the first time WORLD opens while the player
//     has no name on the server (a default one in its box, which they may
//     keep), and by NAME; the server's answer shown (its rule for names
//     when it refuses one);
//   - the feedback form of the results screen's FEEDBACK: its text sent
//     through the world's service, a notice when it is sent or kept to be
//     sent; with no server it says where feedback can be given instead.
// The page, period and place in the list are kept while the services live,
// so the board comes back as it was after a WATCH.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/common/text_input.h"
#include "backend/rides/platform_overlay.h"
#include "backend/rides/replay.h"
#include "backend/world/world_service.h"

namespace desktop {

// Where feedback can be given when no server is set (the README's address).
constexpr const char* kFeedbackAddress = "feedback@lanehop.example";

class WorldScreens : private backend::TextInput::Listener {
public:
    static constexpr size_t kNameMost = 16;        // the server's rule: 1 to 16 characters
    static constexpr size_t kFeedbackMost = 2000;  // the most the server takes

    // The overlay and the world as the services have them now (the world
    // may be replaced while they live).
    WorldScreens(std::function<PlatformOverlay&()> overlay, std::function<world::WorldService&()> world);
    ~WorldScreens() override;
    // The host's typing (none headless: the forms show, nothing is typed).
    void setTextInput(backend::TextInput* input);

    // The trophy buttons: the board over the screen, on the page it was
    // left on; `rows` and `watchable` are MINE's.
    void openBoard(const std::vector<BoardRow>& rows, const std::vector<bool>& watchable);
    void closeBoard();
    // The results screen's FEEDBACK.
    void openFeedback();

    // Once a frame, after the world's poll: draws again what has changed.
    void tick();
    // Draws the board again (the faces of names came in).
    void refresh() { drawBoard(); }
    // A world ride whose replay has come, to be played (once).
    bool takeWatch(Replay& replay, std::string& rider);

    // A control of the overlay released over itself (the services handle
    // Cancel, Close and a MINE row's Watch): true when it was this one's.
    bool control(OverlayControl control, int row);
    // A swipe on the WORLD page's rows, `rows` from where it began.
    void swipe(int rows);
    // The list moved by `rows` (the mouse wheel's notches; positive: down).
    void scroll(int rows);
    // A key while the board or a form is up (they take every key).
    void key(engine::Key key);
    // Esc: closes a form; false when none is up.
    bool escape();

    bool pagedBoard() const;
    BoardPanel::Page page() const { return page_; }
    world::Period period() const { return period_; }
    size_t firstRow() const { return firstRow_[int(period_)]; }
    enum class Form { None, Name, Feedback, FeedbackNowhere };
    Form form() const { return form_; }
    const std::string& formText() const { return text_; }

    // What a field's typing tells (the host's, or a test's).
    void typed(const std::string& text) override;
    void entered() override;
    void cancelled() override;

private:
    void drawBoard();
    WorldPageView worldView() const;
    void showPage(BoardPanel::Page page);
    void showPeriod(world::Period period);
    void scrollTo(size_t first);
    void watchWorld(int row);
    void openNameForm(const std::string& text);
    void showForm(const std::string& title, std::vector<std::string> lines, bool warning);
    void submitForm();
    void closeForm();
    void startTyping();
    void checkName();
    void checkFeedback();

    std::function<PlatformOverlay&()> overlay_;
    std::function<world::WorldService&()> world_;
    backend::TextInput* input_ = nullptr;

    std::vector<BoardRow> mine_;
    std::vector<bool> watchable_;
    bool open_ = false;
    BoardPanel::Page page_ = BoardPanel::Page::Mine;
    world::Period period_ = world::Period::Day;
    size_t firstRow_[world::kPeriods] = {0, 0, 0};
    uint64_t drawnVersion_ = ~uint64_t(0);
    std::string drawnName_;
    size_t swipeFrom_ = 0;
    bool swiping_ = false;

    Form form_ = Form::None;
    std::string text_;
    bool nameOffered_ = false;
    bool nameAsked_ = false;
    bool feedbackAsked_ = false;
    world::FeedbackNotice::State feedbackSaid_ = world::FeedbackNotice::State::None;
    int caretFrames_ = 0;

    std::string watchId_, watchRider_;  // a world ride's replay asked for
    bool watchArrived_ = false;
    Replay watchReplay_;
};

}  // namespace desktop
