// The video worker's run: the replay on the headless host, a frame a call.
#include "backend/desktop/web_video_run.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/desktop/frame_input.h"
#include "backend/desktop/session_start.h"
#include "backend/headless/headless_runner.h"
#include "backend/headless/recording_audio_device.h"
#include "backend/rides/replay.h"
#include "backend/video/soundtrack.h"
#include "engine/files/file_utils.h"
#include "engine/runner/runner.h"

namespace desktop {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kSampleRate = 48000;  // the page decodes the sounds at this rate
constexpr double kFrameTime = 1.0 / kFramesPerSecond;

const GameHooks* videoGame = nullptr;

struct VideoRun {
    VideoRun() : soundtrack(kSampleRate, kFrameTime, [this](const std::string& path, int, std::vector<float>& out) {
        return takeSound(path, out);
    }) {}

    // The soundtrack's decoder: the samples the page gave for the file.
    bool takeSound(const std::string& path, std::vector<float>& out) {
        auto found = given.find(path);
        if (found == given.end() || found->second.empty()) return false;
        out.swap(found->second);
        given.erase(found);
        return true;
    }

    // The files of the sounds started since the last look that the page
    // has not been asked for yet.
    void findNeededSounds() {
        const backend::RecordingAudioDevice& device = runner->audio();
        const auto& events = device.events();
        const uint64_t first = device.firstKeptEvent();
        if (looked < first) looked = first;
        needed.clear();
        for (; looked < first + events.size(); ++looked) {
            const auto& event = events[looked - first];
            if (event.kind != backend::RecordingAudioDevice::Event::Play) continue;
            const std::string path = engine::FileUtils::get().fullPathForFilename(event.file);
            if (asked.insert(path).second) needed += path + "\n";
        }
    }

    SessionStart start;
    std::unique_ptr<backend::HeadlessRunner> runner;
    std::unique_ptr<FrameInput> input;
    Soundtrack soundtrack;
    std::map<std::string, std::vector<float>> given;  // by path, until the soundtrack takes them
    std::set<std::string> asked;
    uint64_t looked = 0;  // the device's numbering of the next event to look at
    std::string needed;
    std::vector<float> sound;
    int64_t frames = 0, frame = 0;
};

std::unique_ptr<VideoRun> run;
std::string lastError;

int fail(const std::string& why) {
    lastError = why;
    return 0;
}

// The video cannot be made: nothing of it is kept.
int refuse(const std::string& why) {
    lastError = why;
    run.reset();
    return -1;
}

}  // namespace

void setVideoGame(const GameHooks& game) { videoGame = &game; }

}  // namespace desktop

using desktop::run;

extern "C" {

EMSCRIPTEN_KEEPALIVE int lanehop_video_open(const char* replayText) {
    using namespace desktop;
    if (!videoGame) return refuse("the video's program has no game");
    if (run) {
        lastError = "one video at a time";
        return -1;
    }
    run = std::make_unique<VideoRun>();
    Replay replay;
    std::string error;
    if (!readReplayText(replayText, "the last ride", replay, error)) return refuse(error);
    run->start.use(std::move(replay));
    RunOptions options;
    options.headless = true;
    // The worker's canvas is the emscripten driver's (page/video_canvas.js
    // answers for the page it has not).
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    backend::HeadlessRunner::Options runnerOptions;
    runnerOptions.assetsDir = "/package";
    runnerOptions.drawEveryFrame = true;  // the worker takes each frame from the canvas
    run->runner = std::make_unique<backend::HeadlessRunner>(runnerOptions);
    if (!run->start.begin(options, run->runner->dataDir(), error)) return refuse(error);
    if (!run->runner->launch(videoGame->createApp)) return refuse("the headless host did not start");
    if (!run->runner->usingGL()) return refuse("this browser cannot draw the video (no WebGL in a worker)");
    run->input = std::make_unique<FrameInput>(*videoGame, run->start.replay(), nullptr, nullptr, false,
                                              std::vector<ScreenshotRequest>{});
    engine::Runner::Hooks hooks;
    hooks.beforeFrame = [](uint64_t frame) { run->input->beforeFrame(frame); };
    hooks.afterFrame = [](uint64_t) {
        if (videoGame->frameDone) videoGame->frameDone();
        return true;
    };
    run->runner->runner().setHooks(hooks);
    run->frames = run->start.frameLimit(options);
    if (run->frames <= 0) return refuse("the ride has no frames to show");
    run->sound.reserve(kSampleRate / kFramesPerSecond * 2 + 2);
    return int(run->frames);
}

EMSCRIPTEN_KEEPALIVE int lanehop_video_step() {
    using namespace desktop;
    if (!run || run->frame >= run->frames) return fail("no frame to make");
    // Drawn into the worker's canvas, where the worker takes it.
    run->runner->step(1);
    ++run->frame;
    run->findNeededSounds();
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* lanehop_video_sounds_needed() { return run ? run->needed.c_str() : ""; }

EMSCRIPTEN_KEEPALIVE void lanehop_video_give_sound(const char* path, const float* interleaved, int frames) {
    if (!run || frames <= 0) return;
    run->given[path].assign(interleaved, interleaved + size_t(frames) * 2);
}

EMSCRIPTEN_KEEPALIVE int lanehop_video_mix() {
    using namespace desktop;
    if (!run) return 0;
    run->sound.clear();
    run->soundtrack.mixUntil(run->runner->audio(), double(run->frame + 1) * kFrameTime, run->sound);
    return int(run->sound.size() / 2);
}

EMSCRIPTEN_KEEPALIVE const float* lanehop_video_sound() { return run ? run->sound.data() : nullptr; }
EMSCRIPTEN_KEEPALIVE const char* lanehop_video_error() { return desktop::lastError.c_str(); }

}  // extern "C"
