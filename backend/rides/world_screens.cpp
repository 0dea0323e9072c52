// WorldScreens: the board's pages, the name form and the feedback form.
#include "backend/rides/world_screens.h"

#include <algorithm>
#include <ctime>

#include "engine/base/log.h"

namespace desktop {
namespace {

using world::NameAnswer;
using world::FeedbackNotice;
using world::WorldBoard;
// Half a blink, counted in calls of tick(): the counter runs from 0 to 59 and the caret shows
// while it is below 30, so one blink takes 60 ticks.
constexpr int kCaretFrames = 30;  // the caret blinks once a second
const char* const kNameRule = "1 to 16 letters, digits, spaces, - or _";

// A name inside one of the page's lines, between two left-to-right marks:
// the line stays left to right around a name written right to left, and
// the digits after it read as the line's.
std::string inLine(const std::string& name) { return "\u200E" + name + "\u200E"; }

// "19:02" for today, else "2027-01-02 19:02" (the player's own clock).
std::string whenFetched(std::time_t when) {
    std::tm then{}, today{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&when, &then);
    localtime_r(&now, &today);
    char text[32];
    // The day of the year alone would match the same date in another year, so the year is compared
    // too.
    const bool sameDay = then.tm_year == today.tm_year && then.tm_yday == today.tm_yday;
    std::strftime(text, sizeof text, sameDay ? "%H:%M" : "%Y-%m-%d %H:%M", &then);
    return text;
}

// The words finish "NO RIDE ..." in worldView(): "NO RIDE TODAY", "NO RIDE THIS WEEK", "NO RIDE
// YET".
const char* periodWords(world::Period period) {
    switch (period) {
    case world::Period::Day: return "TODAY";
    case world::Period::Week: return "THIS WEEK";
    case world::Period::All: return "YET";
    }
    return "YET";
}

}  // namespace

// Stores the two getters without calling them, so neither the overlay nor the world has to be
// ready while this object is being built.
WorldScreens::WorldScreens(std::function<PlatformOverlay&()> overlay, std::function<world::WorldService&()> world)
    : overlay_(std::move(overlay)), world_(std::move(world)) {}

// startTyping() hands `this` to the input as its listener, so typing still under way is ended
// before the listener is gone. The input set here must still exist at this point, or have been
// replaced by null through setTextInput().
WorldScreens::~WorldScreens() {
    if (input_ && input_->typing()) input_->stop();
}

// The old input is stopped first, or it would go on reporting to this object after being replaced.
// It is called here, so it must still exist; null is accepted and means no typing. A form already
// open does not start typing on the new input until its box is pressed or it is shown again.
void WorldScreens::setTextInput(backend::TextInput* input) {
    if (input_ && input_->typing()) input_->stop();
    input_ = input;
}

bool WorldScreens::pagedBoard() const { return world_().hasServer(); }

// Keeps copies of MINE's rows, so that later redraws from tick() or refresh() need nothing from
// the caller.
void WorldScreens::openBoard(const std::vector<BoardRow>& rows, const std::vector<bool>& watchable) {
    mine_ = rows;
    watchable_ = watchable;
    // Set before any drawing, since drawBoard() does nothing while the board is closed.
    open_ = true;
    if (pagedBoard() && page_ == BoardPanel::Page::World) {
        showPage(page_);  // fetched again: the board may have moved since
        return;
    }
    drawBoard();
}

// Page, period and list positions are left alone, which is how the next openBoard() comes back to
// the same place. Ending the swipe makes the next one take a new starting row.
void WorldScreens::closeBoard() {
    open_ = false;
    swiping_ = false;
    overlay_().hideBoard();
}

void WorldScreens::drawBoard() {
    if (!open_) return;
    PlatformOverlay& overlay = overlay_();
    // Asked before page_ is looked at: page_ can be World with no server set, and MINE is then
    // drawn all the same.
    if (!pagedBoard()) {
        overlay.showBoard(mine_, watchable_);
        return;
    }
    const WorldPageView view = worldView();
    // What tick() compares against to decide on a redraw. Both are recorded with every paged draw;
    // if they were not, tick() would draw the board again each frame after a change.
    drawnVersion_ = world_().board(period_).version;
    drawnName_ = world_().playerName();
    overlay.showPagedBoard(page_, mine_, watchable_, view);
}

// The period's last copy: its rows from the first shown, the player's
// standing, and one line of its state.
WorldPageView WorldScreens::worldView() const {
    const world::WorldService& world = world_();
    const WorldBoard& board = world.board(period_);
    WorldPageView view;
    view.period = period_;
    view.rows = board.rows;
    view.firstRow = firstRow_[int(period_)];
    const std::string who = world.playerName().empty() ? "YOU" : inLine(world.playerName());
    // Three cases: a ranked player gets rank and score, as in "ANN:  12.  3400"; a Fresh board
    // without the player can say there is no ride; for an older or unloaded copy that is not
    // known, so the name stands alone.
    if (board.hasPlayer)
        view.standing = who + ":  " + std::to_string(board.player.rank) + ".  " + std::to_string(board.player.score);
    else if (board.state == WorldBoard::State::Fresh)
        view.standing = who + ":  NO RIDE " + std::string(periodWords(period_));
    else
        view.standing = who;
    // `empty` is set in each state, while `status` stays blank for Empty and Fresh. A fetchedAt of
    // zero means no copy was ever fetched, so Offline then gives no time.
    switch (board.state) {
    case WorldBoard::State::Empty: view.empty = "LOADING THE WORLD'S BOARD"; break;
    case WorldBoard::State::Fresh: view.empty = "NO RIDE ON IT YET"; break;
    case WorldBoard::State::Offline:
        view.empty = board.fetchedAt ? "NO RIDE ON IT YET" : "NOTHING FETCHED YET";
        view.status = "Offline (" + board.problem + ")";
        if (board.fetchedAt) view.status += ": the board as fetched at " + whenFetched(board.fetchedAt);
        break;
    case WorldBoard::State::Kept:
        view.empty = "NO RIDE ON IT YET";
        view.status = std::string(board.fetching ? "Updating " : "") + "the board as fetched at " + whenFetched(board.fetchedAt);
        break;
    }
    // Offline and Kept have written their own status by now and keep it, so in practice this adds
    // "Updating..." to a Fresh board that is being fetched again.
    if (board.fetching && board.state != WorldBoard::State::Empty) view.status = view.status.empty() ? "Updating..." : view.status;
    return view;
}

// The fetch is asked for before drawing, so the page is drawn from the board's state after the
// request. The name form comes last, over the drawn page, and nameOffered_ keeps it from coming
// back on later visits, even if it was cancelled.
void WorldScreens::showPage(BoardPanel::Page page) {
    page_ = page;
    if (page == BoardPanel::Page::World) {
        world_().fetchBoard(period_);
        drawBoard();
        if (world_().playerName().empty() && !nameOffered_) openNameForm(world_().suggestedName());
        return;
    }
    drawBoard();
}

// period_ changes before the draw because worldView() and the list position are looked up by it.
// Each period has its own entry in firstRow_, so going back to one finds its old place.
void WorldScreens::showPeriod(world::Period period) {
    period_ = period;
    world_().fetchBoard(period);
    drawBoard();
}

void WorldScreens::scrollTo(size_t first) {
    const size_t rows = world_().board(period_).rows.size();
    // The last first row that still fills the page: with 50 rows and ten shown it is 40, and a
    // list shorter than the page gives 0 instead of wrapping below zero.
    const size_t last = rows > BoardPanel::kWorldRowsShown ? rows - BoardPanel::kWorldRowsShown : 0;
    first = std::min(first, last);
    if (first == firstRow_[int(period_)]) return;
    firstRow_[int(period_)] = first;
    drawBoard();
}

// `rows` counts from the start of the swipe, so the starting row is held until control() or
// closeBoard() ends it. A swipe begun at row 12 that reports 3 and then 5 goes to 15 and then 17,
// not 20.
void WorldScreens::swipe(int rows) {
    if (page_ != BoardPanel::Page::World || !open_) return;
    if (!swiping_) swipeFrom_ = firstRow_[int(period_)], swiping_ = true;
    // Added as signed numbers and held at 0 before going back to size_t; a negative sum would
    // otherwise become a huge row and jump to the end of the list.
    scrollTo(size_t(std::max<long>(0, long(swipeFrom_) + rows)));
}

// Unlike swipe(), each call moves on from the present row: two calls with 3 from row 12 end at 18.
// The list stays still while a form is up.
void WorldScreens::scroll(int rows) {
    if (page_ != BoardPanel::Page::World || !open_ || form_ != Form::None) return;
    scrollTo(size_t(std::max<long>(0, long(firstRow_[int(period_)]) + rows)));
}

void WorldScreens::key(engine::Key key) {
    using engine::Key;
    // An open form takes every key, so the arrows cannot move the list or change the period behind
    // it.
    if (form_ != Form::None) {
        if (key == Key::Enter || key == Key::PadA) submitForm();
        return;
    }
    if (!open_ || page_ != BoardPanel::Page::World) return;
    const size_t first = firstRow_[int(period_)];
    switch (key) {
    case Key::Up:
    // `first` is unsigned, so going up from row 0 is stopped here; going down needs no such check,
    // as scrollTo() limits it.
    case Key::PadUp: scrollTo(first > 0 ? first - 1 : 0); break;
    case Key::Down:
    case Key::PadDown: scrollTo(first + 1); break;
    case Key::Left:
    case Key::PadLeft:
        // Stepping by one relies on the periods' values following each other as Day, Week, All;
        // the two ends stay put and do not wrap round.
        if (period_ != world::Period::Day) showPeriod(world::Period(int(period_) - 1));
        break;
    case Key::Right:
    case Key::PadRight:
        if (period_ != world::Period::All) showPeriod(world::Period(int(period_) + 1));
        break;
    default: break;
    }
}

bool WorldScreens::control(OverlayControl control, int row) {
    // A released control ends the swipe, so the next one measures from wherever the list then
    // stands.
    swiping_ = false;
    switch (control) {
    case OverlayControl::MinePage: showPage(BoardPanel::Page::Mine); return true;
    case OverlayControl::WorldPage: showPage(BoardPanel::Page::World); return true;
    case OverlayControl::Period:
        // A row outside the periods is ignored but still counts as handled; it must not reach
        // firstRow_ as an index.
        if (row >= 0 && row < world::kPeriods) showPeriod(world::Period(row));
        return true;
    case OverlayControl::Name:
        openNameForm(world_().playerName().empty() ? world_().suggestedName() : world_().playerName());
        return true;
    case OverlayControl::Watch:
        if (!open_ || page_ != BoardPanel::Page::World || !pagedBoard()) return false;
        watchWorld(row);
        return true;
    case OverlayControl::FormOk: submitForm(); return true;
    case OverlayControl::FormCancel: closeForm(); return true;
    case OverlayControl::FormBox: startTyping(); return true;
    default: return false;
    }
}

// Starts the fetch and returns; tick() picks up the result by watchId_. A second WATCH replaces
// that id, so a result for the earlier ride no longer matches, and a ride that arrived but was not
// taken is dropped.
void WorldScreens::watchWorld(int row) {
    const WorldBoard& board = world_().board(period_);
    if (row < 0 || size_t(row) >= board.rows.size() || board.rows[row].id.empty()) return;
    const world::WorldRow& ride = board.rows[row];
    watchId_ = ride.id;
    watchRider_ = ride.name;
    watchArrived_ = false;
    world_().fetchReplay(ride.id);
    overlay_().showNotice("FETCHING THE RIDE", inLine(ride.name) + ", " + std::to_string(ride.score));
}

// Hands over the ride once: the flag is cleared first, and later calls return false until tick()
// has another. `replay` and `rider` are untouched when it returns false.
bool WorldScreens::takeWatch(Replay& replay, std::string& rider) {
    if (!watchArrived_) return false;
    watchArrived_ = false;
    overlay_().hideNotice();  // "FETCHING THE RIDE" has done its work: the ride covers nothing
    replay = std::move(watchReplay_);
    rider = watchRider_;
    watchReplay_ = Replay();
    return true;
}

void WorldScreens::tick() {
    world::WorldService& world = world_();
    // Redraws when the board's version or the player's name differs from what was last drawn, so a
    // finished fetch shows up without the overlay being rebuilt every frame.
    if (open_ && pagedBoard() && page_ == BoardPanel::Page::World &&
        (world.board(period_).version != drawnVersion_ || world.playerName() != drawnName_))
        drawBoard();
    if (!watchId_.empty()) {
        const world::ReplayFetch& fetch = world.replay();
        if (fetch.id == watchId_ && fetch.state == world::ReplayFetch::State::Arrived) {
            std::string text, error;
            world.takeReplay(text);
            Replay replay;
            // Reading comes first because it fills the fields tested after it. Text that reads
            // well but does not start at a ride, or has no frames, leaves `error` empty and gets
            // the general wording below.
            if (readReplayText(text, "the world's ride", replay, error) && replay.startsAtRide && replay.endFrame > 0) {
                watchReplay_ = std::move(replay);
                watchArrived_ = true;
            } else {
                if (error.empty()) error = "it is not a ride";
                engine::logError("board", "cannot play the world's ride %s: %s", watchId_.c_str(), error.c_str());
                overlay_().showNotice("CANNOT PLAY THAT RIDE", error);
            }
            // Cleared on success and failure alike, so each result is dealt with once and its
            // notice is not shown again next frame.
            watchId_.clear();
        } else if (fetch.id == watchId_ && fetch.state == world::ReplayFetch::State::Failed) {
            overlay_().showNotice("CANNOT PLAY THAT RIDE", fetch.problem);
            watchId_.clear();
        }
    }
    checkName();
    checkFeedback();
    if (form_ != Form::None && form_ != Form::FeedbackNowhere && overlay_().form()) {
        caretFrames_ = (caretFrames_ + 1) % (2 * kCaretFrames);
        overlay_().form()->setText(text_, caretFrames_ < kCaretFrames);
    }
}

// --- the forms ---

void WorldScreens::openNameForm(const std::string& text) {
    // Set however the form was opened, so a player who used NAME first is not offered it again by
    // showPage().
    nameOffered_ = true;
    // form_ and text_ must be set before showForm(), which picks the box size, the button's word
    // and the typing mode from them.
    form_ = Form::Name;
    text_ = backend::fieldText(text, kNameMost, false);
    showForm("YOUR NAME", {"The name the world's board shows for you:", kNameRule}, false);
}

void WorldScreens::openFeedback() {
    if (!world_().hasServer()) {
        // A state of its own, with no box: startTyping(), typed() and the caret skip it, and
        // submitting just closes it.
        form_ = Form::FeedbackNowhere;
        text_.clear();
        FormView view;
        view.title = "FEEDBACK";
        view.lines = {"This game has no server to send it to.", "Please write to", kFeedbackAddress};
        view.boxLines = 0;
        view.cancel.clear();
        overlay_().showForm(view);
        return;
    }
    form_ = Form::Feedback;
    text_.clear();
    showForm("FEEDBACK", {"What would you tell the makers of the game?"}, false);
}

void WorldScreens::showForm(const std::string& title, std::vector<std::string> lines, bool warning) {
    FormView view;
    view.title = title;
    view.lines = std::move(lines);
    view.warning = warning;
    view.boxLines = form_ == Form::Name ? 1 : 5;
    view.text = text_;
    view.ok = form_ == Form::Name ? "OK" : "SEND";
    overlay_().showForm(view);
    caretFrames_ = 0;
    // Comes after the overlay has the form, because startTyping() needs that form's box to place
    // the input.
    startTyping();
}

void WorldScreens::startTyping() {
    // Also reached by pressing the box, which takes up typing again from the present text_.
    // Without an input, as when headless, the form still shows.
    if (!input_ || form_ == Form::None || form_ == Form::FeedbackNowhere || !overlay_().form()) return;
    const bool multiline = form_ == Form::Feedback;
    input_->start(text_, overlay_().form()->box(OverlayControl::FormBox), multiline ? kFeedbackMost : kNameMost,
                  multiline, this);
}

void WorldScreens::closeForm() {
    if (input_ && input_->typing()) input_->stop();
    form_ = Form::None;
    text_.clear();
    overlay_().hideForm();
}

// The text is cut to the field's limit again here, whatever the input reports. Restarting the
// caret count keeps the caret visible for the next 30 ticks while typing.
void WorldScreens::typed(const std::string& text) {
    if (form_ == Form::None || form_ == Form::FeedbackNowhere) return;
    const bool multiline = form_ == Form::Feedback;
    text_ = backend::fieldText(text, multiline ? kFeedbackMost : kNameMost, multiline);
    caretFrames_ = 0;
    if (overlay_().form()) overlay_().form()->setText(text_, true);
}

void WorldScreens::entered() { submitForm(); }
void WorldScreens::cancelled() { closeForm(); }

bool WorldScreens::escape() {
    if (form_ == Form::None) return false;
    closeForm();
    return true;
}

// A name of spaces only is no name: said here, not sent. Every other rule
// is the server's, and its words are shown when it refuses.
void WorldScreens::submitForm() {
    switch (form_) {
    case Form::None: return;
    case Form::FeedbackNowhere: closeForm(); return;
    case Form::Name: {
        const bool blank = text_.find_first_not_of(' ') == std::string::npos;
        if (blank) {
            showForm("YOUR NAME", {"A name needs a letter or a digit:", kNameRule}, true);
            return;
        }
        // The form stays open as Name while the answer is awaited, so checkName() can close it or
        // show a refusal in it.
        world_().setName(text_);
        nameAsked_ = true;
        showForm("YOUR NAME", {"Sending..."}, false);
        // Must follow showForm(), which ends by starting the typing again.
        if (input_ && input_->typing()) input_->stop();  // nothing to type while it is on its way
        return;
    }
    case Form::Feedback: {
        if (text_.find_first_not_of(" \n") == std::string::npos) return;  // nothing to send
        // Sent before closeForm(), which clears text_.
        world_().sendFeedback(text_);
        feedbackAsked_ = true;
        feedbackSaid_ = world::FeedbackNotice::State::None;
        closeForm();
        overlay_().showNotice("SENDING FEEDBACK", "thank you");
        // An outcome already known, such as NoServer, replaces the "SENDING" notice at once and
        // does not wait for the next tick.
        checkFeedback();
        return;
    }
    }
}

void WorldScreens::checkName() {
    if (!nameAsked_) return;
    const NameAnswer& answer = world_().nameAnswer();
    if (answer.state == NameAnswer::State::Sending || answer.state == NameAnswer::State::None) return;
    // Cleared before the answer is shown, so one request gives one message. The tests of form_
    // below matter because the player may have closed the name form, or opened the feedback form,
    // while waiting.
    nameAsked_ = false;
    switch (answer.state) {
    case NameAnswer::State::Ok:
        if (form_ == Form::Name) closeForm();
        overlay_().showNotice("NAME SET", "the world's board shows you as " + inLine(answer.name));
        drawBoard();
        break;
    case NameAnswer::State::Taken:
        if (form_ == Form::Name) showForm("YOUR NAME", {"Another rider has that name: try another."}, true);
        break;
    case NameAnswer::State::Refused:
        if (form_ == Form::Name) showForm("YOUR NAME", {"The server would not take that name:", answer.rule}, true);
        break;
    default:
        if (form_ == Form::Name) closeForm();
        overlay_().showNotice("NAME NOT SET", answer.problem.empty() ? "the server cannot be reached" : answer.problem);
        break;
    }
}

// Kept to be sent later, it is said once; when it goes, that is said too.
void WorldScreens::checkFeedback() {
    if (!feedbackAsked_) return;
    const FeedbackNotice& notice = world_().feedback();
    if (notice.state == FeedbackNotice::State::Sending || notice.state == FeedbackNotice::State::None ||
        notice.state == feedbackSaid_)
        return;
    feedbackSaid_ = notice.state;
    // Queued is the one state that keeps the watch going: it is announced once, feedbackSaid_
    // silences it on later frames, and a later Sent is announced and ends the watch.
    feedbackAsked_ = notice.state == FeedbackNotice::State::Queued;
    switch (notice.state) {
    case FeedbackNotice::State::Sent: overlay_().showNotice("FEEDBACK SENT", "thank you"); break;
    case FeedbackNotice::State::Queued:
        overlay_().showNotice("FEEDBACK KEPT", "it goes when the server can be reached");
        break;
    case FeedbackNotice::State::NoServer:
        overlay_().showNotice("FEEDBACK NOT SENT", std::string("please write to ") + kFeedbackAddress);
        break;
    default: overlay_().showNotice("FEEDBACK NOT SENT", notice.problem); break;
    }
}

}  // namespace desktop
