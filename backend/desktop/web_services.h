// WebServices: the platform services in a browser tab -- the rides' replays
// and the board as on the desktop (ride_services.h; their files in the save
// folder, kept in the browser's storage with the save), and sharing through
// the page (backend/web/page_share.h):
//   - every ride is recorded by the page as it runs (the canvas and the
//     game's sound); SHARE VIDEO offers the last one;
//   - SHARE SCREENSHOT offers the ride's crash picture as a PNG;
// through the share sheet where the browser can share files, else as a
// download, with a notice naming the file.
#pragma once

#include <string>

#include "backend/rides/ride_services.h"

namespace desktop {

class WebServices : public RideServices {
public:
    using RideServices::RideServices;

    void startRecording() override;
    void stopRecording() override;
    void shareVideo() override;
    void shareScreenshot() override;
};

}  // namespace desktop
