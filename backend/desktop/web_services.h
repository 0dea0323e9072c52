// WebServices: the platform services in a browser tab -- the rides' replays
// and the board as on the desktop (ride_services.h; their files in the save
// folder, kept in the browser's storage with the save), and sharing through
// the page (backend/web/page_share.h):
//   - SHARE VIDEO: the last ride made into an MP4 from its replay by a
//     worker of the page, with a progress bar and CANCEL, while the game
//     goes on; downloaded when it is made, or offered through the share
//     sheet at the next tap where the browser can share files (the sheet
//     wants a tap of its own); a browser that cannot make it is told why;
//   - SHARE SCREENSHOT: the ride's crash picture as a PNG,
// through the share sheet where the browser can share files, else as a
// download, with a notice naming the file. The faces that draw players'
// names in any script are fetched the first time the board's WORLD page is
// up, and the board is drawn again with them once they are in.
#pragma once

#include <string>

#include "backend/rides/ride_services.h"

namespace desktop {

class WebServices : public RideServices {
public:
    using RideServices::RideServices;

    void shareVideo() override;
    void shareScreenshot() override;

private:
    void tick() override;  // the video's progress, then its notice; the names' faces
    void cancelVideo() override;
    void askForNameFonts();

    bool making_ = false;  // a video started here is being made
    bool fontsAsked_ = false, fontsIn_ = false;
};

}  // namespace desktop
