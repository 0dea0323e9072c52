// VideoExport: `lanehop --headless --input RIDE --video FILE`. Alongside the
// headless run of the replay, every frame is drawn offscreen and encoded at
// 60 frames a second, and the sound is mixed again from the run's own sound
// events. Progress goes to a stream as "progress FRAME FRAMES" lines, for
// the game that asked for the video.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/video/soundtrack.h"
#include "backend/video/video_encoder.h"

namespace backend {
class HeadlessRunner;
}

namespace desktop {

class VideoExport {
public:
    // frames: how many the run goes (for the progress lines).
    VideoExport(backend::HeadlessRunner& runner, int64_t frames, std::FILE* progress);

    bool open(const std::string& path, int width, int height, std::string& error);
    // After each frame has run.
    bool addFrame(int64_t frame, std::string& error);
    bool finish(std::string& error);

private:
    backend::HeadlessRunner& runner_;
    int64_t frames_;
    std::FILE* progress_;
    VideoEncoder encoder_;
    Soundtrack soundtrack_;
    std::vector<uint8_t> pixels_;  // reused every frame
    std::vector<float> sound_;
};

}  // namespace desktop
