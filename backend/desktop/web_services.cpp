// WebServices: sharing a ride through the page.
#include "backend/desktop/web_services.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include "backend/web/page_package.h"
#include "backend/web/page_share.h"
#include "backend/web/web_host.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/files/file_writer.h"

namespace desktop {
namespace {

// lanehop-ride-DATE, the desktop's name for a ride's files.
std::string rideFileStem() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Local time to the second, so two shares within the same second get the same stem.
    localtime_r(&now, &local);
    char stamp[32];
    // Eight digits, a dash and six digits make 15 characters, which with the terminator fit in the
    // 32.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("lanehop-ride-") + stamp;
}

// The whole file; false when it is not there or empty.
bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    // An empty file puts no characters in and leaves text empty, so the caller gets the same false
    // as for a missing one.
    all << in.rdbuf();
    text = all.str();
    return !text.empty();
}

}  // namespace

// A finished video is offered at once and reaches the log line at the end; a newly started one is
// handed to tick() through making_, and the other answers end in a notice.
void WebServices::shareVideo() {
    if (making_) {
        overlay().showNotice("ONE VIDEO AT A TIME", "the last one is still being made");
        return;
    }
    engine::FileWriter::get().flush();  // the last ride's replay is in its file
    std::string replay;
    if (!readWholeFile(inFolder(dataDir(), "last-ride.txt"), replay)) {
        overlay().showNotice("NO VIDEO", "there is no recorded ride yet");
        return;
    }
    const std::string name = rideFileStem() + ".mp4";
    switch (backend::pageMakeVideo(name, replay)) {
    case backend::PageVideoStart::Working:
        overlay().showNotice("ONE VIDEO AT A TIME", "the last one is still being made");
        return;
    case backend::PageVideoStart::ShareSheet: overlay().showNotice("VIDEO SHARED", name); break;
    case backend::PageVideoStart::Download: overlay().showNotice("VIDEO DOWNLOADED", name); break;
    case backend::PageVideoStart::Started:
        // From here tick() polls the page; the return skips the log line, since nothing has been
        // offered yet.
        making_ = true;
        overlay().showProgress(0);
        return;
    case backend::PageVideoStart::Cannot:
        engine::logError("share", "no video: %s", backend::pageVideoMessage().c_str());
        overlay().showNotice("NO VIDEO", backend::pageVideoMessage());
        return;
    }
    engine::logInfo("share", "video of the last ride offered as %s", name.c_str());
}

// Runs every tick in two stages: ask once, when the board is first seen paged, then look for the
// file until it is there. After the asking, the board may close without stopping the wait.
void WebServices::askForNameFonts() {
    if (fontsIn_) return;
    const BoardPanel* board = overlayIfMade() ? overlayIfMade()->board() : nullptr;
    if (!fontsAsked_) {
        if (!board || !board->paged()) return;
        backend::pageAskForPart("asked_fonts");
        fontsAsked_ = true;
    }
    // Not there yet: the next tick looks again.
    if (!engine::FileUtils::get().isFileExist(std::string(backend::kWebPackageFolder) + "/Unifont.ttf")) return;
    // Set once, so the screens are refreshed for the fonts a single time.
    fontsIn_ = true;
    screens().refresh();
}

void WebServices::tick() {
    // Comes before the making_ test because the fonts are wanted with no video under way.
    askForNameFonts();
    if (!making_) return;
    switch (backend::pageVideoState()) {
    case backend::PageVideo::Working: overlay().showProgress(backend::pageVideoProgress()); return;
    case backend::PageVideo::Done:
        engine::logInfo("share", "video made as %s", backend::pageVideoMessage().c_str());
        if (backend::pageVideoLeftBy() == backend::PageShare::Download)
            overlay().showNotice("VIDEO DOWNLOADED", backend::pageVideoMessage());
        else
            overlay().showNotice("VIDEO READY", "tap SHARE VIDEO to share it");
        break;
    // Every state but Working and Done ends the run, so the progress bar cannot stay up after a
    // failure.
    default:
        engine::logError("share", "no video: %s", backend::pageVideoMessage().c_str());
        overlay().showNotice("NO VIDEO", backend::pageVideoMessage());
        break;
    }
    making_ = false;
    overlay().hideProgress();
}

void WebServices::cancelVideo() {
    backend::pageCancelVideo();
    // Stops tick() from polling, so the cancelled video brings no second notice.
    making_ = false;
    overlay().hideProgress();
    overlay().showNotice("VIDEO CANCELLED", "nothing was saved");
}

// Unlike the video, this finishes within the call and leaves nothing for tick().
void WebServices::shareScreenshot() {
    const std::string picture = crashPicture();
    if (picture.empty()) {
        overlay().showNotice("NO SCREENSHOT", "there is no picture of a ride yet");
        return;
    }
    const std::string name = rideFileStem() + ".png";
    switch (backend::pageShareFile(name, "image/png", picture)) {
    case backend::PageShare::Nothing: overlay().showNotice("NO SCREENSHOT", "this page cannot share files"); return;
    case backend::PageShare::ShareSheet: overlay().showNotice("SCREENSHOT SHARED", name); break;
    case backend::PageShare::Download: overlay().showNotice("SCREENSHOT DOWNLOADED", name); break;
    }
    engine::logInfo("share", "screenshot offered as %s", name.c_str());
}

}  // namespace desktop
