// The page's sharing (page/share.js), for the browser's platform services:
// files handed to the phone's share sheet (Web Share with files) where the
// browser can share them, else downloaded; and the ride's video, made from
// the ride's replay in a worker of the page while the game goes on (the
// page's video_worker.js: the game on the headless host in its own
// WebAssembly instance, encoded with WebCodecs).
#pragma once

#include <string>

namespace backend {

// How a file left the page.
enum class PageShare {
    Nothing,     // there was nothing to share
    ShareSheet,  // offered through the share sheet
    Download,    // downloaded
};

// A file made here: its name, MIME type and bytes.
PageShare pageShareFile(const std::string& name, const std::string& type, const std::string& bytes);

// The video being made, or the last one.
enum class PageVideo { Idle, Working, Done, Failed };

// What asking for the video of a ride did.
enum class PageVideoStart {
    Working,     // one is being made already
    ShareSheet,  // this ride's video, made a moment ago, offered through the share sheet
    Download,    // the same, downloaded
    Started,     // a worker makes it now: follow it with pageVideoState()
    Cannot,      // this browser cannot make it: pageVideoMessage() says why
};

// The video of the ride whose replay is `replay`, as the file `name`.
PageVideoStart pageMakeVideo(const std::string& name, const std::string& replay);
PageVideo pageVideoState();
float pageVideoProgress();  // 0..1 while it works
// Done: the file's name; Failed: why, one line.
std::string pageVideoMessage();
// How a finished video left: ShareSheet is never at once (the sheet waits
// for the player's tap: Nothing until then), Download is.
PageShare pageVideoLeftBy();
// Stops the video being made; nothing of it is kept.
void pageCancelVideo();

}  // namespace backend
