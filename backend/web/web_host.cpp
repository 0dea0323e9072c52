// The browser host: the window runner turned by the page's animation frames.
#include "backend/web/web_host.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "backend/sdl/window_runner.h"
#include "backend/web/counting_audio_device.h"
#include "backend/web/late_audio_device.h"
#include "backend/web/page_package.h"
#include "backend/web/web_audio_device.h"
#include "engine/files/file_utils.h"
#include "engine/runner/director.h"

namespace backend {
namespace {

// Animation frames come on the display's beat, but their time stamps wobble
// by a millisecond or two: a frame counts as due this much early, so that a
// 60 Hz display gets one frame of the game each instead of none, then two.
constexpr double kFrameSlack = 0.002;

// Everything the page's loop needs, alive for the whole life of the page.
struct Session {
    explicit Session(WebGame g) : game(std::move(g)), runner(runnerOptions(game, audio, late, web)) {}

    // The runner owns the sound device once it makes it; `made` names it.
    static WindowRunner::Options runnerOptions(const WebGame& game, CountingAudioDevice*& made,
                                               LateAudioDevice*& late, WebAudioDevice*& web) {
        WindowRunner::Options o;
        o.escapeTaken = game.escapeTaken;
        o.wheelTurned = game.wheelTurned;
        o.assetsDir = kWebPackageFolder;
        o.dataDir = kWebSaveFolder;
        o.sizedByPage = true;
        o.colorOnlySurface = true;
        o.makeAudioDevice = [&made, &late, &web] {
            // The sound plays through the page's Web Audio, not SDL's
            // (whose mixing runs on the main thread). The music comes after
            // the first frame: asked for sooner, it starts when its file is in.
            auto browser = std::make_unique<WebAudioDevice>();
            web = browser.get();
            auto waits = std::make_unique<LateAudioDevice>(std::move(browser), [](const std::string& file) {
                return pageFileComing(engine::FileUtils::get().fullPathForFilename(file));
            });
            late = waits.get();
            auto device = std::make_unique<CountingAudioDevice>(std::move(waits));
            made = device.get();
            return std::unique_ptr<engine::AudioDevice>(std::move(device));
        };
        return o;
    }

    WebGame game;
    CountingAudioDevice* audio = nullptr;  // made (and owned) by the runner at launch
    LateAudioDevice* late = nullptr;       // inside `audio`
    WebAudioDevice* web = nullptr;         // inside `late`
    int partsIn = 0;                        // the package's parts in at the last turn
    bool waitingShown = false;              // the page shows its loading mark
    WindowRunner runner;
    double firstFrameMs = -1;
    uint64_t turns = 0;
    double turnsMs = 0;  // the main thread's time in them
    std::string status;  // what lanehop_status() last handed out
};

std::unique_ptr<Session> session;

// The rest of the package comes after the first frame: until the parts a
// touch needs are in, a frame with a touch (or, for the bot, any frame)
// waits with its input, behind the page's loading mark.
void followPackage(Session& s) {
    if (int in = pagePartsIn(); in != s.partsIn) {
        s.partsIn = in;
        if (s.web) s.web->decodeAhead();
        if (s.late) s.late->arrived();
    }
    if (s.firstFrameMs < 0) return;
    const bool ready = pageTouchReady();
    s.runner.holdInput(!ready, s.game.waitForWholePackage);
}

void onAnimationFrame() {
    Session& s = *session;
    double start = emscripten_get_now();
    followPackage(s);
    bool goesOn = s.runner.turn(start / 1000.0 + kFrameSlack);
    double end = emscripten_get_now();
    ++s.turns;
    s.turnsMs += end - start;
    if (s.runner.holding() != s.waitingShown) {
        s.waitingShown = !s.waitingShown;
        pageShowWaiting(s.waitingShown);
    }
    if (s.firstFrameMs < 0 && s.runner.framesRun() > 0) {
        s.firstFrameMs = end;
        pageFirstFrameDrawn();
    }
    if (!goesOn) emscripten_cancel_main_loop();
}

const char* flag(bool on) { return on ? "true" : "false"; }

std::string soundsJson(const CountingAudioDevice& audio) {
    std::string json = "{";
    for (const auto& [file, count] : audio.started()) {
        if (json.size() > 1) json += ",";
        json += "\"" + file + "\":" + std::to_string(count);  // the package's file names need no escapes
    }
    return json + "}";
}

}  // namespace

int runWebHost(WebGame game) {
    session = std::make_unique<Session>(std::move(game));
    Session& s = *session;
    engine::FileUtils::get().setCachePath(kWebCacheFolder);
    if (!s.runner.open() || !s.runner.launch(s.game.makeApp)) {
        std::fprintf(stderr, "lanehop: %s\n", s.runner.error().c_str());
        return 1;
    }
    if (s.game.makeHooks) s.runner.setHooks(s.game.makeHooks());
    // 0 frames a second: the page's own animation frames.
    emscripten_set_main_loop(onAnimationFrame, 0, 1);
    return 0;  // not reached
}

}  // namespace backend

// Called by the page; the text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lanehop_status() {
    using namespace backend;
    if (!session || !session->audio) return "{}";
    Session& s = *session;
    std::string game = s.game.gameStatus ? s.game.gameStatus() : std::string();
    s.status = "{" + game + (game.empty() ? "" : ",") + "\"frames\":" + std::to_string(s.runner.framesRun()) +
               ",\"firstFrameMs\":" + std::to_string(int64_t(s.firstFrameMs)) + ",\"turns\":" +
               std::to_string(s.turns) + ",\"turnsMs\":" + std::to_string(int64_t(s.turnsMs)) +
               ",\"animating\":" + flag(engine::Director::get().isAnimating()) +
               ",\"waitingForFiles\":" + flag(s.waitingShown) +
               ",\"soundsWaiting\":" + std::to_string(s.late ? s.late->waiting() : 0) +
               ",\"soundsPlaying\":" + std::to_string(s.audio->playing()) + ",\"sounds\":" + soundsJson(*s.audio) +
               "}";
    return s.status.c_str();
}
