// WebServices: sharing a ride through the page.
#include "backend/desktop/web_services.h"

#include <ctime>

#include "backend/web/page_share.h"
#include "engine/base/log.h"

namespace desktop {
namespace {

// lanehop-ride-DATE, the desktop's name for a ride's files.
std::string rideFileStem() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("lanehop-ride-") + stamp;
}

}  // namespace

// A watched ride is not the player's: it is neither kept nor recorded.
void WebServices::startRecording() {
    // The base class runs first in both calls, and watching() is asked afterwards, so the page's
    // recorder follows the state the base class leaves.
    RideServices::startRecording();
    if (!watching()) backend::pageStartRecording();
}

void WebServices::stopRecording() {
    RideServices::stopRecording();
    if (!watching()) backend::pageStopRecording();
}

void WebServices::shareVideo() {
    // The extension comes from the page, since the browser decides which format the recording has.
    const std::string name = rideFileStem() + "." + backend::pageVideoExtension();
    switch (backend::pageShareVideo(name)) {
    // Nothing returns here, so the log line below is written only when the page took the video, by
    // share sheet or download.
    case backend::PageShare::Nothing: overlay().showNotice("NO VIDEO", "there is no recorded ride yet"); return;
    case backend::PageShare::ShareSheet: overlay().showNotice("VIDEO SHARED", name); break;
    case backend::PageShare::Download: overlay().showNotice("VIDEO DOWNLOADED", name); break;
    }
    engine::logInfo("share", "video of the last ride offered as %s", name.c_str());
}

void WebServices::shareScreenshot() {
    const std::string picture = crashPicture();
    // Without a picture the page is not asked at all, which keeps this notice distinct from the
    // one for a page that cannot share.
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
