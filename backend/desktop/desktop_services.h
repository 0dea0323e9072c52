// DesktopServices: the platform services of the desktop program -- the
// rides' replays and the board (ride_services.h), and sharing as files:
//   - SHARE SCREENSHOT: the ride's crash picture as a PNG in the user's
//     pictures folder;
//   - SHARE VIDEO: the last ride made into an MP4 in the user's videos
//     folder by a child process, with a progress bar and CANCEL;
// the data folder when there is no such folder. Each ends with a notice
// naming the file, or one line saying why not.
#pragma once

#include <string>

#include "backend/rides/ride_services.h"
#include "backend/video/video_share.h"

namespace desktop {

class DesktopServices : public RideServices {
public:
    // dataDir: the save folder; program: this binary (for the video's
    // child process); assetsDir: the package (empty: the default one).
    DesktopServices(const std::string& dataDir, std::string program, std::string assetsDir);

    const VideoShare& video() const { return video_; }

    void shareVideo() override;
    void shareScreenshot() override;

private:
    void tick() override;  // the video's progress, then its notice
    void cancelVideo() override;

    VideoShare video_;
};

}  // namespace desktop
