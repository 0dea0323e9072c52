// RideServices: the platform hooks every host of the program answers alike.
#include "backend/rides/ride_services.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app/saved_keys.h"
#include "backend/common/scratch_folder.h"
#include "app/w_audio_control.h"
#include "engine/base/log.h"
#include "engine/context/engine.h"
#include "engine/files/atomic_file.h"
#include "engine/files/file_utils.h"
#include "engine/files/file_writer.h"
#include "engine/render/font_renderer.h"
#include "backend/common/panel_art.h"
#include "engine/runner/director.h"
#include "engine/store/user_default.h"
#include "menus/home_scene.h"
#include "menus/score_scene.h"
#include "ride/game_scene.h"

namespace desktop {

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A ride being watched: its replay, the frame it has reached, and what to
// put back when it ends.
struct RideServices::Watch {
    Replay replay;
    uint64_t frame = 0;
    size_t nextEvent = 0;      // the replay's events are in frame order
    backend::ScratchFolder scratch;  // the ride's own writable folder
    std::string playerFolder;  // the player's, put back at the end
    std::string playerCache;   // where the player's crash picture is
    RandomState random{};
    bool fromResults = false;  // else from the home screen
    int score = 0, vehicle = 0;
};

RideServices::RideServices(const std::string& dataDir)
    : engine_(engine::Engine::current()), dataDir_(dataDir), recorder_(inFolder(dataDir, "last-ride.txt")), board_(dataDir, engine::FileWriter::get()),
      world_(std::make_unique<world::OfflineWorld>()) {
    board_.load();
    board_.removeOrphans();
    // The world's names in any script (the overlay draws them in its text
    // font): the letters it lacks come from wider faces of the package.
    engine::setFallbackFonts(backend::panel::kTextFont, {"DejaVuSans-Bold.ttf", "Unifont.ttf"});
    engine::setPlatformServices(this);
    engine::UserDefault::get().setExpendables([this] { return expendables(); });
}

// Closing the game during a replay puts the player's folders back, and
// builds no screen to return to.
RideServices::~RideServices() {
    setWorld(nullptr);  // its last answers taken in, and its queue asked to be written, while the writer lives
    addPendingBest();
    if (watch_) restorePlayer(*watch_);
    engine::FileWriter::get().flush();  // what the services asked is written, and its outcomes heard, while they live
    // The game ends here: a save still failing is tried once more while
    // what can make room for it is known.
    engine::UserDefault::get().finish();
    engine::UserDefault::get().setExpendables({});
    engine::setPlatformServices(nullptr);
}

// Made on first use: its labels need the package, which the runner finds.
PlatformOverlay& RideServices::overlay() {
    if (!overlay_) overlay_ = std::make_unique<PlatformOverlay>();
    return *overlay_;
}

void RideServices::setWorld(std::unique_ptr<world::WorldService> world) {
    world_ = world ? std::move(world) : std::make_unique<world::OfflineWorld>();
}

WorldScreens& RideServices::screens() {
    if (!screens_) {
        screens_ = std::make_unique<WorldScreens>([this]() -> PlatformOverlay& { return overlay(); },
                                                  [this]() -> world::WorldService& { return *world_; });
        screens_->setTextInput(textInput_);
    }
    return *screens_;
}

void RideServices::setTextInput(backend::TextInput* input) {
    textInput_ = input;
    if (screens_) screens_->setTextInput(input);
}

// With a server's token at hand, every scene is made from its random state
// (a scene does not say it is a ride before it is made): the ride made next
// starts from the server's dice, and its replay carries the token. Without
// one the random source goes on as it is.
void RideServices::sceneMade() {
    if (watch_) return;
    if (recorder_.recording()) world_->rideEnded({}, 0, 0, 0);  // a ride left before its end
    const world::RideToken* token = world_->tokenAtHand();
    if (token) setRandomState(token->random);
    recorder_.sceneMade(token ? token->token : std::string());
}

void RideServices::startRecording() {
    if (watch_) return;
    recorder_.start();
    world_->rideStarted(recorder_.rideHasToken());
}

void RideServices::stopRecording() {
    if (watch_) return;
    recorder_.stop([](bool ok, const std::string& error) {
        if (!ok) engine::logError("lanehop", "the ride's replay is not kept: %s", error.c_str());
    });
    sendRide();
}

// The ride's figures as it hands over to its results (it is still the
// running scene), and its replay, to the world's board: sent there in the
// background when it beats the player's best of the day.
void RideServices::sendRide() {
    const Replay* ride = recorder_.rideJustEnded();
    auto* scene = dynamic_cast<lanehop::GameScene*>(engine_.runningScene());
    if (!world_->hasServer() || !ride || !scene) return world_->rideEnded({}, 0, 0, 0);
    world_->rideEnded(replayText(*ride), scene->score, scene->coins, ride->endFrame);
}

// The ride that made the new best is the last one recorded (the results
// screen sends its score after the ride's end); a ride that was not
// recorded goes on the board without a replay. A watched ride that runs on
// into its results is not the player's: the board stays as it is.
//
// The results screen sends the score while the ride's coins and best are
// still being saved as one group: the board waits for the start of the
// next frame, so that the save is asked for first and lands first. A kill
// between the two leaves the best in the save and not yet on the board,
// never the board ahead of the save.
void RideServices::submitScore(int score) {
    if (watch_) return;
    const int vehicle = engine::UserDefault::get().getIntegerForKey(lanehop::keys::SELECT, 0);
    const Replay* ride = recorder_.rideJustEnded();
    pendingBest_ = std::make_unique<PendingBest>(PendingBest{score, vehicle, std::time(nullptr), ride ? *ride : Replay{}});
}

void RideServices::addPendingBest() {
    if (!pendingBest_) return;
    std::unique_ptr<PendingBest> best = std::move(pendingBest_);
    board_.add(best->score, best->vehicle, best->when, best->ride, [](bool ok, const std::string& error) {
        if (!ok) engine::logError("board", "the best ride is not kept: %s", error.c_str());
    });
}

void RideServices::showBoard() {
    addPendingBest();
    board_.load();
    std::vector<bool> watchable;
    for (const BoardRow& row : board_.rows()) {
        Replay replay;
        std::string why;
        const bool ok = board_.replayOf(row, replay, why);
        if (!ok && !row.replayFile.empty()) engine::logError("board", "no WATCH for the ride of %d: %s", row.score, why.c_str());
        watchable.push_back(ok);
    }
    screens().openBoard(board_.rows(), watchable);
}

void RideServices::showFeedbackForm() {
    if (!watch_) screens().openFeedback();
}

// What a full disk may take for the save, most expendable first: the last
// ride's replay, the replays of the board's rows below the best, the crash
// picture. Each can be made again, or only loses a replay to watch.
std::vector<std::string> RideServices::expendables() const {
    std::vector<std::string> files{recorder_.lastRideFile()};
    const std::vector<BoardRow>& rows = board_.rows();
    for (size_t row = 1; row < rows.size(); ++row)
        if (!rows[row].replayFile.empty()) files.push_back(board_.path(rows[row].replayFile));
    files.push_back(engine::FileUtils::get().getCachePath() + "caption.png");
    return files;
}

std::string RideServices::crashPicture() const {
    std::ifstream in(engine::FileUtils::get().getCachePath() + "caption.png", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

// The figures of the results screen that a watch returns to are those of
// the last ride that was on screen.
void RideServices::noteRideOnScreen() {
    auto* ride = dynamic_cast<lanehop::GameScene*>(engine_.runningScene());
    if (!ride) return;
    lastScore_ = ride->score;
    lastVehicle_ = ride->vehicle;
}

void RideServices::beforeFrame(uint64_t frame) {
    world_->poll();
    addPendingBest();
    recorder_.setFrame(frame);
    if (overlay_) overlay_->tick();
    tick();
    if (screens_ && !watch_) {
        screens_->tick();
        Replay ride;
        std::string rider;
        if (screens_->takeWatch(ride, rider)) watch(std::move(ride), rider);
    }
    if (!watch_) {
        noteRideOnScreen();
        return;
    }
    ++watch_->frame;
    // One frame short of the end: the ride's hand-over to the results never runs.
    if (watch_->frame + 1 >= watch_->replay.endFrame) endWatch();
    else deliverWatchedTouches();
}

// The watched ride's touches of its current frame, straight to the game:
// the live ones are the overlay's.
void RideServices::deliverWatchedTouches() {
    engine::EventDispatcher& touches = engine_.eventDispatcher();
    const std::vector<ReplayEvent>& events = watch_->replay.events;
    for (; watch_->nextEvent < events.size() && events[watch_->nextEvent].frame <= watch_->frame; ++watch_->nextEvent) {
        const ReplayEvent& e = events[watch_->nextEvent];
        switch (e.event.kind) {
        case engine::InputEvent::Kind::TouchBegan: touches.touchBegan(e.event.touchId, e.event.at); break;
        case engine::InputEvent::Kind::TouchMoved: touches.touchMoved(e.event.touchId, e.event.at); break;
        case engine::InputEvent::Kind::TouchEnded: touches.touchEnded(e.event.touchId, e.event.at); break;
        case engine::InputEvent::Kind::KeyPressed: break;
        }
    }
}

// A touch that begins on the overlay is the overlay's to its end: its
// buttons do their work when it is lifted over them, as the game's do.
bool RideServices::takes(const engine::InputEvent& event) {
    using Kind = engine::InputEvent::Kind;
    const bool began = event.kind == Kind::TouchBegan;
    if (watch_) {
        if (began || event.kind == Kind::KeyPressed) endWatch();
        return true;
    }
    if (!overlay_) return false;
    // The board and a form take every key, so that no screen under them moves.
    const bool covered = overlay().boardShown() || overlay().formShown();
    if (event.kind == Kind::KeyPressed) {
        if (covered) screens().key(event.key);
        return covered;
    }
    if (began) {
        if (overlay().press(event.at) == PlatformOverlay::Control::None) return false;
        takenTouches_.insert(event.touchId);
        return true;
    }
    if (takenTouches_.count(event.touchId) == 0) return covered;
    if (event.kind == Kind::TouchMoved) {
        int rows = 0;
        if (overlay().drag(event.at, rows)) screens().swipe(rows);
        return true;
    }
    if (event.kind != Kind::TouchEnded) return true;
    takenTouches_.erase(event.touchId);
    int row = -1;
    const PlatformOverlay::Control control = overlay().release(event.at, row);
    if (screens().control(control, row)) return true;
    switch (control) {
    case PlatformOverlay::Control::Cancel: cancelVideo(); break;
    case PlatformOverlay::Control::Close: screens().closeBoard(); break;
    case PlatformOverlay::Control::Watch: watch(size_t(row)); break;
    default: break;
    }
    return true;
}

bool RideServices::wheel(int rows) {
    if (watch_ || !overlay_ || !overlay_->boardShown() || overlay_->formShown()) return false;
    screens().scroll(rows);
    return true;
}

bool RideServices::escape() {
    if (watch_) {
        endWatch();
        return true;
    }
    if (screens_ && screens_->escape()) return true;
    if (!overlay_ || !overlay_->boardShown()) return false;
    screens().closeBoard();
    return true;
}

// The ride is played in its own writable folder (its saved game, its crash
// picture) from its own random state; the player's are put back after.
void RideServices::watch(size_t row) {
    if (row >= board_.rows().size()) return;
    Replay replay;
    std::string why;
    if (!board_.replayOf(board_.rows()[row], replay, why)) {
        engine::logError("board", "cannot play that ride: %s", why.c_str());
        overlay().showNotice("CANNOT PLAY THAT RIDE", why);
        return;
    }
    watch(std::move(replay), "");
}

// `rider`: the world's player whose ride it is (empty: the player's own).
void RideServices::watch(Replay replay, const std::string& rider) {
    auto w = std::make_unique<Watch>();
    w->replay = std::move(replay);
    std::string error;
    std::string save;
    for (const std::string& line : w->replay.savedState) save += line + "\n";
    if (!w->scratch.make("lanehop-watch", error)) {
        engine::logError("board", "cannot play that ride: %s", error.c_str());
        overlay().showNotice("CANNOT PLAY THAT RIDE", "no folder for it");
        return;
    }
    if (!engine::writeFileAtomically(w->scratch.path() + "/save.txt", save, error)) {
        engine::logError("board", "cannot play that ride: %s", error.c_str());
        overlay().showNotice("CANNOT PLAY THAT RIDE", error);
        return;  // the folder goes with w
    }
    w->playerFolder = engine::FileUtils::get().getWritablePath();
    w->playerCache = engine::FileUtils::get().getCachePath();
    w->random = randomState();
    engine::Director& director = engine_.director();
    w->fromResults = dynamic_cast<lanehop::ScoreScene*>(director.getRunningScene()) != nullptr;
    w->score = lastScore_;
    w->vehicle = lastVehicle_;
    watch_ = std::move(w);

    overlay().hideBoard();
    overlay().showReplayMark(true, rider);
    engine::FileUtils::get().setWritablePath(watch_->scratch.path());  // the store follows the folder
    engine::FileUtils::get().setCachePath(watch_->scratch.path());     // and its crash picture stays out of the player's
    if (watch_->replay.hasRandomState) setRandomState(watch_->replay.randomState);
    director.replaceScene(lanehop::GameScene::scene(), 1.0);
    watch_->frame = 1;  // this frame is the ride's first: its touches come after it is made
    deliverWatchedTouches();
}

// The player's save folder, crash picture folder and random state.
void RideServices::restorePlayer(Watch& w) {
    engine::FileWriter::get().flush();  // the watched ride's saves land in its folder before it goes
    engine::FileUtils::get().setWritablePath(w.playerFolder);
    engine::FileUtils::get().setCachePath(w.playerCache);
    setRandomState(w.random);
    w.scratch.remove();
}

// Back to the screen the board was opened on, cut at once (the ride does
// not run on into its results), with the board open again.
void RideServices::endWatch() {
    std::unique_ptr<Watch> w = std::move(watch_);
    overlay().showReplayMark(false);
    lanehop::WAudioControl::getInstance()->stopAll();
    restorePlayer(*w);
    engine::Scene* back = nullptr;
    if (w->fromResults) {
        lanehop::ScoreScene* results = lanehop::ScoreScene::scene();
        results->setMoney(0);  // the ride's coins are already counted
        results->setScore(w->score);
        results->setCharacter(w->vehicle);
        back = results;
    } else {
        back = lanehop::HomeScene::scene();
    }
    engine_.director().replaceScene(back, 0);
    showBoard();
}

}  // namespace desktop
