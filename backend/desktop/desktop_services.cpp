// DesktopServices: the game's recording hooks reach the ride recorder.
#include "backend/desktop/desktop_services.h"

#include "engine/base/log.h"

namespace desktop {

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

DesktopServices::DesktopServices(const std::string& dataDir)
    : dataDir_(dataDir), recorder_(inFolder(dataDir, "last-ride.txt")) {
    engine::setPlatformServices(this);
}

DesktopServices::~DesktopServices() { engine::setPlatformServices(nullptr); }

void DesktopServices::sceneMade() { recorder_.sceneMade(); }

void DesktopServices::startRecording() { recorder_.start(); }

void DesktopServices::stopRecording() {
    std::string error;
    if (!recorder_.stop(error)) engine::logError("lanehop", "the ride's replay is not kept: %s", error.c_str());
}

}  // namespace desktop
