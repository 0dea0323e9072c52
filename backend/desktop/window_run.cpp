// `lanehop` in a window: real time, real sound, the player's save folder.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "backend/common/scratch_folder.h"
#include "backend/desktop/desktop_services.h"
#include "backend/desktop/folder_lock.h"
#include "backend/desktop/frame_input.h"
#include "backend/desktop/run_main.h"
#include "backend/desktop/world_start.h"
#include "backend/desktop/session_start.h"
#include "backend/sdl/mixer_audio_device.h"
#include "backend/sdl/sdl_text_input.h"
#include "backend/sdl/window_runner.h"

namespace desktop {
namespace {

// The player's save folder, e.g. ~/.local/share/lanehop/; empty, with the
// reason in why, when there is none to be had (HOME unset, or a file): the
// game never falls back to saving in whatever folder it was started from.
std::string userSaveFolder(std::string& why) {
    char* path = SDL_GetPrefPath(nullptr, "lanehop");
    if (!path) {
        const char* home = std::getenv("HOME");
        why = SDL_GetError();
        if (!home || !home[0]) why = "HOME is not set";
        else if (std::error_code failed; !std::filesystem::is_directory(home, failed)) why = std::string("HOME (") + home + ") is not a folder";
        return "";
    }
    std::string folder = path;
    SDL_free(path);
    return folder;
}

}  // namespace

int runWindow(const RunOptions& options, const GameHooks& game) {
    SessionStart start;
    std::string error;
    if (!start.load(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // A replay played without --data-dir plays in a folder of its own, so
    // that it never overwrites the player's own save.
    backend::ScratchFolder scratch;
    std::string dataDir = options.dataDir;
    if (dataDir.empty() && start.replay()) {
        if (!scratch.make("lanehop-replay", error)) {
            std::fprintf(stderr, "lanehop: %s\n", error.c_str());
            return 1;
        }
        dataDir = scratch.path();
    } else if (dataDir.empty()) {
        std::string why;
        dataDir = userSaveFolder(why);
        if (dataDir.empty()) {
            std::fprintf(stderr, "lanehop: no folder for the saved game (%s); name one with --data-dir DIR\n", why.c_str());
            return 1;
        }
    }
    FolderLock lock;  // before the window opens: a second game on the folder shows none
    if (!lock.take(dataDir, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    backend::WindowRunner::Options windowOptions;
    windowOptions.assetsDir = options.assetsDir;
    windowOptions.dataDir = dataDir;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.stats = options.stats;
    windowOptions.statsLog = options.statsLog;
    DesktopServices* services = nullptr;  // made below, once the save folder is set up
    windowOptions.makeAudioDevice = [] { return std::make_unique<backend::MixerAudioDevice>(); };
    windowOptions.escapeTaken = [&services] { return services && services->escape(); };
    windowOptions.wheelTurned = [&services](int rows) {
        if (services) services->wheel(rows);
    };
    backend::SdlTextInput typing;  // the forms' fields; it outlives the services that type into it
    windowOptions.eventTaken = [&typing](const SDL_Event& event) { return typing.handle(event); };
    backend::WindowRunner runner(windowOptions);
    if (!runner.open()) {
        std::fprintf(stderr,
                     "lanehop: %s; without a display run it headless, e.g.: lanehop --headless --frames 3600 "
                     "--screenshot 3600:shot.png\n",
                     runner.error().c_str());
        return 1;
    }
    if (!start.begin(options, dataDir, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    DesktopServices platform(dataDir, options.program, options.assetsDir);
    platform.setWorld(startWorld(options, dataDir));
    services = &platform;
    platform.setTextInput(&typing);
    if (!runner.launch(game.createApp)) {
        std::fprintf(stderr, "lanehop: %s\n", runner.error().c_str());
        return 1;
    }
    FrameInput input(game, start.replay(), start.recorder(), &platform, options.autoplay,
                     options.screenshots);
    int64_t limit = start.frameLimit(options);
    engine::Runner::Hooks hooks;
    hooks.beforeFrame = [&input](uint64_t frame) { input.beforeFrame(frame); };
    hooks.afterFrame = [&game, limit](uint64_t frame) {
        if (game.frameDone) game.frameDone();
        return limit < 0 || int64_t(frame) < limit;
    };
    uint64_t frames = runner.run(hooks);
    bool recorded = true;
    if (ReplayWriter* recorder = start.recorder()) {
        if (game.stats) recorder->addComment("stats: " + game.stats());
        recorded = recorder->finish(frames, error);
    }
    if (!recorded) std::fprintf(stderr, "%s\n", error.c_str());
    input.endRun(frames);
    return input.failedScreenshots() || !recorded ? 1 : 0;
}

}  // namespace desktop
