// VideoExport: a drawn frame and its sixtieth of a second of sound, each frame.
#include "backend/video/video_export.h"

#include "backend/headless/headless_runner.h"
#include "backend/headless/recording_audio_device.h"

namespace desktop {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kSampleRate = 48000;
constexpr double kFrameTime = 1.0 / kFramesPerSecond;

}  // namespace

// The sound device's clock reads one frame's time while the first frame
// runs: that is the video's first moment.
VideoExport::VideoExport(backend::HeadlessRunner& runner, int64_t frames, std::FILE* progress)
    : runner_(runner), frames_(frames), progress_(progress), soundtrack_(kSampleRate, kFrameTime) {}

bool VideoExport::open(const std::string& path, int width, int height, std::string& error) {
    VideoEncoder::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.framesPerSecond = kFramesPerSecond;
    settings.sampleRate = kSampleRate;
    sound_.reserve(kSampleRate / kFramesPerSecond * 2);
    return encoder_.open(path, settings, error);
}

bool VideoExport::addFrame(int64_t frame, std::string& error) {
    int width = 0, height = 0;
    if (!runner_.readPixels(pixels_, width, height)) return error = "cannot draw the game offscreen", false;
    if (!encoder_.addFrame(pixels_.data(), width, height, error)) return false;
    sound_.clear();
    soundtrack_.mixUntil(runner_.audio(), double(frame + 1) * kFrameTime, sound_);
    if (!encoder_.addSound(sound_.data(), int(sound_.size() / 2), error)) return false;
    if (progress_ && (frame % kFramesPerSecond == 0 || frame == frames_)) {
        std::fprintf(progress_, "progress %lld %lld\n", (long long)frame, (long long)frames_);
        std::fflush(progress_);
    }
    return true;
}

bool VideoExport::finish(std::string& error) { return encoder_.finish(error); }

}  // namespace desktop
