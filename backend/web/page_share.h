// The page's recording and sharing (page/share.js), for the browser's
// platform services: the canvas and the game's sound recorded while a ride
// runs (the page's MediaRecorder), and files handed to the phone's share
// sheet (Web Share with files) where the browser can share them, else
// downloaded.
#pragma once

#include <string>

namespace backend {

// How a file left the page.
enum class PageShare {
    Nothing,     // there was nothing to share (no recorded ride)
    ShareSheet,  // offered through the share sheet
    Download,    // downloaded
};

void pageStartRecording();
void pageStopRecording();  // the recording is kept until the next one starts

// What the browser records the rides as: "webm" or "mp4".
std::string pageVideoExtension();
// The last recorded ride, under that name.
PageShare pageShareVideo(const std::string& name);
// A file made here: its name, MIME type and bytes.
PageShare pageShareFile(const std::string& name, const std::string& type, const std::string& bytes);

}  // namespace backend
