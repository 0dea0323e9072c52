// VideoExport: a drawn frame and its sixtieth of a second of sound, each frame.
#include "backend/video/video_export.h"

#include "backend/headless/headless_runner.h"
#include "backend/headless/recording_audio_device.h"
#include "backend/video/sound_file_decoder.h"
#include "engine/render/renderer.h"

namespace desktop {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kSampleRate = 48000;
constexpr double kFrameTime = 1.0 / kFramesPerSecond;
// Reads in flight: a frame is handed over kReadLag frames after it was
// drawn (the GPU draws one frame after another: by then it has drawn it),
// and its pixels stay mapped while the encoder converts them.
constexpr int kReadSlots = 4;
constexpr int kReadLag = 2;

}  // namespace

// The sound device's clock reads one frame's time while the first frame
// runs: that is the video's first moment.
VideoExport::VideoExport(backend::HeadlessRunner& runner, int64_t frames, std::FILE* progress)
    : runner_(runner),
      frames_(frames),
      progress_(progress),
      soundtrack_(kSampleRate, kFrameTime, decodeSoundFile),
      reads_(kReadSlots),
      handedAs_(kReadSlots, -1) {}

// The converter may still be reading mapped pixels (a video abandoned
// midway): they are unmapped only once it has passed them.
VideoExport::~VideoExport() {
    if (handed_ > 0) encoder_.waitForPicture(handed_ - 1);
    reads_.release();
}

bool VideoExport::open(const std::string& path, int width, int height, std::string& error) {
    VideoEncoder::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.framesPerSecond = kFramesPerSecond;
    settings.sampleRate = kSampleRate;
    sound_.reserve(kSampleRate / kFramesPerSecond * 2);
    return encoder_.open(path, settings, error);
}

bool VideoExport::handOver(std::string& error) {
    const int slot = int(handed_ % kReadSlots);
    engine::ScreenReadRing::Pixels pixels;
    if (!reads_.map(slot, pixels)) return error = "cannot read the game's drawing", false;
    VideoEncoder::Picture picture;
    picture.top = pixels.top;
    picture.width = pixels.width, picture.height = pixels.height;
    picture.stride = pixels.stride;
    picture.bgra = pixels.bgra;
    if (!encoder_.addPicture(picture, error)) return false;
    handedAs_[size_t(slot)] = handed_++;
    return true;
}

bool VideoExport::addFrame(int64_t frame, std::string& error) {
    const int slot = int(read_ % kReadSlots);
    if (handedAs_[size_t(slot)] >= 0) {
        encoder_.waitForPicture(handedAs_[size_t(slot)]);
        reads_.unmap(slot);
        handedAs_[size_t(slot)] = -1;
    }
    if (engine::Renderer* drawing = runner_.renderer()) reads_.drawInto(drawing->sdl(), slot);
    engine::Renderer* renderer = runner_.draw() ? runner_.renderer() : nullptr;
    if (!renderer) return error = "cannot draw the game offscreen", false;
    const engine::Rect area = renderer->viewArea();
    const engine::ScreenArea read{int(area.minX()), int(area.minY()), int(area.size.width), int(area.size.height)};
    if (!reads_.startRead(renderer->sdl(), slot, read)) return error = "cannot read the game's drawing", false;
    ++read_;
    if (read_ - handed_ > kReadLag && !handOver(error)) return false;
    sound_.clear();
    soundtrack_.mixUntil(runner_.audio(), double(frame + 1) * kFrameTime, sound_);
    if (!encoder_.addSound(sound_.data(), int(sound_.size() / 2), error)) return false;
    if (progress_ && (frame % kFramesPerSecond == 0 || frame == frames_)) {
        std::fprintf(progress_, "progress %lld %lld\n", (long long)frame, (long long)frames_);
        std::fflush(progress_);
    }
    return true;
}

bool VideoExport::finish(std::string& error) {
    while (handed_ < read_)
        if (!handOver(error)) return false;
    return encoder_.finish(error);
}

}  // namespace desktop
