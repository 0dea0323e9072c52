// DesktopServices: the game's recording hooks reach the ride recorder.
#include "backend/desktop/desktop_services.h"

#include <ctime>

#include "app/saved_keys.h"
#include "engine/base/log.h"
#include "engine/store/user_default.h"

namespace desktop {

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

DesktopServices::DesktopServices(const std::string& dataDir)
    : dataDir_(dataDir), recorder_(inFolder(dataDir, "last-ride.txt")), board_(dataDir) {
    board_.load();
    engine::setPlatformServices(this);
}

DesktopServices::~DesktopServices() { engine::setPlatformServices(nullptr); }

void DesktopServices::sceneMade() { recorder_.sceneMade(); }

void DesktopServices::startRecording() { recorder_.start(); }

void DesktopServices::stopRecording() {
    std::string error;
    if (!recorder_.stop(error)) engine::logError("lanehop", "the ride's replay is not kept: %s", error.c_str());
}

// The ride that made the new best is the last one recorded (the results
// screen sends its score after the ride's end); a ride that was not
// recorded goes on the board without a replay.
void DesktopServices::submitScore(int score) {
    const int vehicle = engine::UserDefault::get().getIntegerForKey(lanehop::keys::SELECT, 0);
    const Replay* ride = recorder_.rideJustEnded();
    std::string error;
    if (!board_.add(score, vehicle, std::time(nullptr), ride ? *ride : Replay{}, error))
        engine::logError("board", "the best ride is not kept: %s", error.c_str());
}

}  // namespace desktop
