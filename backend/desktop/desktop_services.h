// DesktopServices: the platform services of the desktop program (see
// engine/runner/platform_services.h): every ride's replay kept in the data
// folder, and the board of best rides. Installed for as long as it lives.
#pragma once

#include <string>

#include "backend/desktop/ride_board.h"
#include "backend/desktop/ride_recorder.h"
#include "engine/runner/platform_services.h"

namespace desktop {

class DesktopServices : public engine::PlatformServices {
public:
    // dataDir: the save folder (ends with '/' or not).
    explicit DesktopServices(const std::string& dataDir);
    ~DesktopServices() override;
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    RideRecorder& recorder() { return recorder_; }
    RideBoard& board() { return board_; }

    void sceneMade() override;
    void startRecording() override;
    void stopRecording() override;
    void submitScore(int score) override;

private:
    std::string dataDir_;
    RideRecorder recorder_;
    RideBoard board_;
};

// The folder with a '/' at its end.
std::string inFolder(const std::string& folder, const std::string& name);

}  // namespace desktop
