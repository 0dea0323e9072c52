// VideoExport: `lanehop --headless --input RIDE --video FILE`. Alongside the
// headless run of the replay, every frame is drawn offscreen at the video's
// size and encoded at 60 frames a second, and the sound is mixed again from
// the run's own sound events. Progress goes to a stream as "progress FRAME
// FRAMES" lines, for the game that asked for the video.
//
// A frame's drawing is read back without waiting for it (a ring of reads,
// engine/render/screen_read_ring.h) and handed to the encoder two frames
// later, when it is long drawn; the encoder converts and encodes it on its
// own threads while the next frames run and draw.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/video/soundtrack.h"
#include "backend/video/video_encoder.h"
#include "engine/render/screen_read_ring.h"

namespace backend {
class HeadlessRunner;
}

namespace desktop {

class VideoExport {
public:
    // frames: how many the run goes (for the progress lines).
    VideoExport(backend::HeadlessRunner& runner, int64_t frames, std::FILE* progress);
    ~VideoExport();  // before the runner goes: the reads' GPU buffers go with it

    bool open(const std::string& path, int width, int height, std::string& error);
    // After each frame has run.
    bool addFrame(int64_t frame, std::string& error);
    // Hands over the frames still being read, then finishes the file.
    bool finish(std::string& error);

private:
    // The oldest read not handed over yet goes to the encoder.
    bool handOver(std::string& error);

    backend::HeadlessRunner& runner_;
    int64_t frames_;
    std::FILE* progress_;
    VideoEncoder encoder_;
    Soundtrack soundtrack_;
    engine::ScreenReadRing reads_;
    std::vector<int64_t> handedAs_;  // per slot: the picture its pixels went as, -1 when free
    int64_t read_ = 0, handed_ = 0;  // pictures read, and handed over, so far
    std::vector<float> sound_;
};

}  // namespace desktop
