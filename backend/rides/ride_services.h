// RideServices: the platform services (see
// engine/runner/platform_services.h) that every host of the program answers
// alike:
//   - every ride's replay kept in the data folder (ride_recorder.h);
//   - the board of best rides (ride_board.h), opened by the trophy buttons
//     as an overlay panel; WATCH plays a row's ride in the game with the
//     "REPLAY" mark (touches go to the replay only; any tap or key comes
//     back to the screen the board was opened on, with the board open);
//   - with a server, the board's WORLD page, WATCH of the world's rides,
//     the player's name and the results screen's feedback form
//     (world_screens.h), through the world's service (world()).
// SHARE VIDEO and SHARE SCREENSHOT are the host's: the desktop makes files
// in the user's folders (desktop_services.h), the browser hands them to the
// page (web_services.h). Installed for as long as it lives; the overlay
// takes its touches through the input queue's filter (takes()).
#pragma once

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/rides/platform_overlay.h"
#include "backend/rides/random_source.h"
#include "backend/rides/ride_board.h"
#include "backend/rides/ride_recorder.h"
#include "backend/rides/world_screens.h"
#include "backend/world/world_service.h"
#include "engine/context/engine.h"
#include "engine/context/platform_services.h"

namespace desktop {

class RideServices : public engine::PlatformServices {
public:
    explicit RideServices(const std::string& dataDir);  // the save folder
    ~RideServices() override;
    RideServices(const RideServices&) = delete;
    RideServices& operator=(const RideServices&) = delete;

    RideRecorder& recorder() { return recorder_; }
    RideBoard& board() { return board_; }
    PlatformOverlay& overlay();
    // The overlay if it has been made (null before its first use).
    const PlatformOverlay* overlayIfMade() const { return overlay_.get(); }
    // The world's board (an OfflineWorld until the host sets its own).
    world::WorldService& world() { return *world_; }
    void setWorld(std::unique_ptr<world::WorldService> world);
    WorldScreens& screens();
    // The host's typing for the forms (none: nothing is typed into them).
    void setTextInput(backend::TextInput* input);
    bool watching() const { return watch_ != nullptr; }

    // Before every frame: the frame's number, the host's own tick(), the
    // watched ride's touches.
    void beforeFrame(uint64_t frame);
    // The input queue's filter: true for what the overlay takes.
    bool takes(const engine::InputEvent& event);
    // Esc: ends a replay, closes a form or the board; false when none is open.
    bool escape();
    // The mouse wheel turned by `rows` notches (positive: further down the
    // list): it scrolls the board's WORLD list while the board is up; the
    // game never hears a wheel. True when the board took it.
    bool wheel(int rows);

    void sceneMade() override;
    void startRecording() override;
    void stopRecording() override;
    void submitScore(int score) override;
    void showBoard() override;
    void showFeedbackForm() override;

protected:
    // Once a frame, before the frame's touches.
    virtual void tick() {}
    // The overlay's CANCEL of a video being made.
    virtual void cancelVideo() {}
    // This ride's crash picture (PNG bytes), empty when there is none.
    std::string crashPicture() const;
    const std::string& dataDir() const { return dataDir_; }

private:
    struct Watch;
    std::vector<std::string> expendables() const;
    // A new best on its way to the board (see submitScore).
    struct PendingBest {
        int score, vehicle;
        std::time_t when;
        Replay ride;
    };
    void addPendingBest();
    void watch(size_t row);
    void watch(Replay replay, const std::string& rider);
    void endWatch();
    void restorePlayer(Watch& watch);
    void deliverWatchedTouches();
    void noteRideOnScreen();
    void sendRide();

    engine::Engine& engine_;  // the one alive when the services were made
    std::string dataDir_;
    RideRecorder recorder_;
    RideBoard board_;
    std::unique_ptr<PlatformOverlay> overlay_;
    std::unique_ptr<WorldScreens> screens_;
    backend::TextInput* textInput_ = nullptr;
    std::unique_ptr<world::WorldService> world_;
    std::unique_ptr<Watch> watch_;
    std::unique_ptr<PendingBest> pendingBest_;
    std::set<int> takenTouches_;  // touches that began on the overlay
    int lastScore_ = 0, lastVehicle_ = 0;  // of the last ride on screen
};

// The folder with a '/' at its end.
std::string inFolder(const std::string& folder, const std::string& name);

}  // namespace desktop
