// DesktopServices: sharing a ride as files in the user's folders.
#include "backend/desktop/desktop_services.h"

#include <filesystem>

#include "engine/base/log.h"
#include "engine/files/file_writer.h"

namespace desktop {
namespace {

// "Saved to Videos: lanehop-ride-....mp4": the file and the folder it is in,
// not the whole path, so the notice reads at a glance.
std::string savedIn(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string folder = file.parent_path().filename().string();
    return "Saved to " + (folder.empty() ? std::string("the game's folder") : folder) + ": " + file.filename().string();
}

}  // namespace

DesktopServices::DesktopServices(const std::string& dataDir, std::string program, std::string assetsDir)
    : RideServices(dataDir), video_(std::move(program), std::move(assetsDir)) {
    // Off the main thread: asking for the videos folder starts a program.
    engine::FileWriter::get().run([dataDir](std::string&) {
        removeOrphanedVideos(userFolder("VIDEOS", dataDir));
        return true;
    });
}

void DesktopServices::shareScreenshot() {
    const std::string picture = crashPicture();
    if (picture.empty()) {
        overlay().showNotice("NO SCREENSHOT", "there is no picture of a ride yet");
        return;
    }
    // A picture shared a moment ago is on the disk before a fresh name is chosen.
    engine::FileWriter::get().flush();
    const std::string target = freshFileName(userFolder("PICTURES", dataDir()), "png");
    engine::FileWriter::get().write(target, picture, [this, target](bool ok, const std::string& error) {
        if (!ok) {
            engine::logError("share", "%s", error.c_str());
            overlay().showNotice("NO SCREENSHOT", error);
            return;
        }
        engine::logInfo("share", "screenshot saved as %s", target.c_str());
        overlay().showNotice("SCREENSHOT SAVED", savedIn(target));
    });
}

void DesktopServices::shareVideo() {
    // There is one video_ and so one job: starting another would take over the state that tick()
    // is still following.
    if (video_.working()) {
        overlay().showNotice("ONE VIDEO AT A TIME", "the last one is still being made");
        return;
    }
    engine::FileWriter::get().flush();  // the other process reads the last ride's replay
    const std::string ride = inFolder(dataDir(), "last-ride.txt");
    if (!std::filesystem::exists(ride)) {
        overlay().showNotice("NO VIDEO", "there is no recorded ride yet");
        return;
    }
    const std::string target = freshFileName(userFolder("VIDEOS", dataDir()), "mp4");
    if (!video_.start(ride, target)) {
        overlay().showNotice("NO VIDEO", video_.message());
        return;
    }
    // Shows an empty bar at once; from here tick() moves it and finally takes it away.
    overlay().showProgress(0);
}

void DesktopServices::tick() {
    if (!video_.working()) {
        if (video_.stopping()) video_.poll();  // hears the cancelled child's end
        return;
    }
    switch (video_.poll()) {
    case VideoShare::State::Working: overlay().showProgress(video_.progress()); return;
    case VideoShare::State::Done:
        engine::logInfo("share", "video saved as %s", video_.message().c_str());
        overlay().showNotice("VIDEO SAVED", savedIn(video_.message()));
        break;
    default:
        engine::logError("share", "no video: %s", video_.message().c_str());
        overlay().showNotice("NO VIDEO", video_.message());
        break;
    }
    overlay().hideProgress();
}

void DesktopServices::cancelVideo() {
    // Cancelling clears the bar and gives its own notice here, without waiting for tick() to find
    // the job ended.
    video_.cancel();
    overlay().hideProgress();
    overlay().showNotice("VIDEO CANCELLED", "nothing was saved");
}

}  // namespace desktop
