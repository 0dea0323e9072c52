// DesktopServices: the platform services of the desktop program (see
// engine/runner/platform_services.h):
//   - every ride's replay kept in the data folder (ride_recorder.h);
//   - the board of best rides (ride_board.h), opened by the trophy buttons
//     as an overlay panel; WATCH plays a row's ride in the game with the
//     "REPLAY" mark (touches go to the replay only; any tap or key comes
//     back to the screen the board was opened on, with the board open);
//   - SHARE SCREENSHOT: the ride's crash picture as a PNG in the user's
//     pictures folder; SHARE VIDEO: the last ride made into an MP4 in the
//     user's videos folder by a child process, with a progress bar and
//     CANCEL; the data folder when there is no such folder. Each ends with
//     a notice naming the file, or one line saying why not.
// Installed for as long as it lives; the overlay takes its touches through
// the input queue's filter (takes()).
#pragma once

#include <memory>
#include <set>
#include <string>

#include "backend/desktop/platform_overlay.h"
#include "backend/desktop/random_source.h"
#include "backend/desktop/ride_board.h"
#include "backend/desktop/ride_recorder.h"
#include "backend/desktop/video_share.h"
#include "engine/runner/platform_services.h"

namespace desktop {

class DesktopServices : public engine::PlatformServices {
public:
    // dataDir: the save folder; program: this binary (for the video's
    // child process); assetsDir: the package (empty: the default one).
    DesktopServices(const std::string& dataDir, std::string program, std::string assetsDir);
    ~DesktopServices() override;
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    RideRecorder& recorder() { return recorder_; }
    RideBoard& board() { return board_; }
    PlatformOverlay& overlay();
    const VideoShare& video() const { return video_; }
    bool watching() const { return watch_ != nullptr; }

    // Before every frame: the frame's number, the video's progress, the
    // watched ride's touches.
    void beforeFrame(uint64_t frame);
    // The input queue's filter: true for what the overlay takes.
    bool takes(const engine::InputEvent& event);
    // Esc: ends a replay or closes the board; false when neither is open.
    bool escape();

    void sceneMade() override;
    void startRecording() override;
    void stopRecording() override;
    void submitScore(int score) override;
    void showBoard() override;
    void shareVideo() override;
    void shareScreenshot() override;

private:
    struct Watch;
    void watch(size_t row);
    void endWatch();
    void restorePlayer(const Watch& watch);
    void deliverWatchedTouches();
    void followVideo();
    void noteRideOnScreen();

    std::string dataDir_;
    RideRecorder recorder_;
    RideBoard board_;
    VideoShare video_;
    std::unique_ptr<PlatformOverlay> overlay_;
    std::unique_ptr<Watch> watch_;
    std::set<int> takenTouches_;  // touches that began on the overlay
    int lastScore_ = 0, lastVehicle_ = 0;  // of the last ride on screen
};

// The folder with a '/' at its end.
std::string inFolder(const std::string& folder, const std::string& name);

}  // namespace desktop
