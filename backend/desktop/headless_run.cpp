// `lanehop --headless`: the game on the virtual clock, as fast as the
// machine goes, drawing only for screenshots and the game's own captures --
// or every frame, for a video of a replay.
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "backend/desktop/desktop_services.h"
#include "backend/desktop/folder_lock.h"
#include "backend/desktop/frame_input.h"
#include "backend/desktop/run_main.h"
#include "backend/desktop/run_summary.h"
#include "backend/desktop/session_start.h"
#include "backend/desktop/stop_signals.h"
#include "backend/desktop/world_start.h"
#include "backend/video/video_export.h"
#include "backend/common/package_search.h"
#include "backend/common/scratch_folder.h"
#include "backend/headless/headless_runner.h"
#include "engine/base/log.h"
#include "engine/runner/runner.h"

namespace desktop {
namespace {

// Mesa's software rasteriser draws on as many threads as the machine has
// cores unless told, and the video's encoder runs as many threads of its
// own alongside; the drawing is what a video waits for (33 s of CPU for
// 1,200 frames at 640 x 1136, against 22 s for all the encoding). Measured
// with bench/video_export.sh and LP_SWEEP, interleaved, on a busy machine:
// on 13 cores 4, 6 and 8 threads came within 11 % of each other at both
// sizes (6 the fastest at 640 x 1136, 8 at 360 x 640), the CPU time growing
// with the threads; under an affinity of 2 cores, 2 threads beat 1 by 13 %
// at 640 x 1136 and 7 % at 360 x 640.
// A video's rasteriser is given half the cores this process may use, at
// least 2 and at most 6, never more than there are. A count the user set
// stays.
void chooseRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t usable;
    int cores = 1;
    if (sched_getaffinity(0, sizeof usable, &usable) == 0) cores = std::max(1, CPU_COUNT(&usable));
    const int threads = std::min(cores, std::clamp(cores / 2, 2, 6));
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

}  // namespace

int runHeadless(const RunOptions& options, const GameHooks& game, std::FILE* summaryOut) {
    // First of all, so a signal during the start-up is not lost (and SDL,
    // finding a handler in place, leaves it there).
    StopSignals stop;
    SessionStart start;
    std::string error;
    if (!start.load(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Without --data-dir the run has a folder of its own, so a test run
    // never touches a player's save; without one it does not run at all.
    backend::ScratchFolder scratch;
    if (options.dataDir.empty() && !scratch.make("lanehop", error)) {
        std::fprintf(stderr, "lanehop: %s\n", error.c_str());
        return 1;
    }
    backend::HeadlessRunner::Options runnerOptions;
    runnerOptions.assetsDir = options.assetsDir;
    runnerOptions.dataDir = options.dataDir.empty() ? scratch.path() : options.dataDir;
    runnerOptions.statsLog = options.statsLog;
    if (!options.videoFile.empty()) {
        // A video is drawn at its own size, the design scaled to it; one
        // bigger than the design draws the pictures of the sharp package
        // (the same, baked finer), where there is one.
        runnerOptions.outputSize = engine::Size(float(options.videoWidth), float(options.videoHeight));
        const RunOptions design;
        if (options.videoWidth > design.videoWidth || options.videoHeight > design.videoHeight) {
            const std::string sharp = backend::sharpPackageFor(
                options.assetsDir.empty() ? backend::defaultAssetsDir() : options.assetsDir);
            if (!sharp.empty()) {
                runnerOptions.assetsDir = sharp;
                engine::logInfo("lanehop", "the video draws the pictures of %s", sharp.c_str());
            }
        }
    }
    if (!options.videoFile.empty()) chooseRasteriserThreads();  // before the renderer starts
    backend::HeadlessRunner runner(runnerOptions);
    FolderLock lock;
    if (!lock.take(runner.dataDir(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!start.begin(options, runner.dataDir(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    DesktopServices services(runner.dataDir(), options.program, options.assetsDir);
    services.setWorld(startWorld(options, runner.dataDir()));
    if (!runner.launch(game.createApp)) {
        std::fprintf(stderr, "lanehop: cannot write the stats log %s\n", options.statsLog.c_str());
        return 1;
    }

    FrameInput input(game, start.replay(), start.recorder(), &services, options.autoplay,
                     options.screenshots);
    engine::Runner::Hooks hooks;
    hooks.beforeFrame = [&input](uint64_t frame) { input.beforeFrame(frame); };
    hooks.afterFrame = [&game](uint64_t) {
        if (game.frameDone) game.frameDone();
        return true;
    };
    runner.runner().setHooks(hooks);
    int64_t limit = start.frameLimit(options);
    std::unique_ptr<VideoExport> video;
    if (!options.videoFile.empty() && limit <= 0) {
        std::fprintf(stderr, "lanehop: no video: the replay has no frames to show\n");
        return 1;
    }
    if (!options.videoFile.empty()) {
        video = std::make_unique<VideoExport>(runner, limit, summaryOut);
        if (!video->open(options.videoFile, options.videoWidth, options.videoHeight, error)) {
            std::fprintf(stderr, "lanehop: no video: %s\n", error.c_str());
            return 1;
        }
    }
    RunSummary summary;
    for (int64_t frame = 1; frame <= limit && !stop.received(); ++frame) {
        runner.step(1);
        summary.frames = uint64_t(frame);
        if (video && !video->addFrame(frame, error)) {
            std::fprintf(stderr, "lanehop: no video: %s\n", error.c_str());
            return 1;
        }
    }
    // A video the run did not finish is no video: its partial file goes
    // with the encoder, whatever stopped it.
    if (video && stop.received()) {
        std::fprintf(stderr, "lanehop: no video: stopped by %s before the end\n", strsignal(stop.received()));
        video.reset();
    }
    if (video && !video->finish(error)) {
        std::fprintf(stderr, "lanehop: no video: %s\n", error.c_str());
        return 1;
    }
    bool recorded = true;
    if (ReplayWriter* recorder = start.recorder()) {
        if (game.stats) recorder->addComment("stats: " + game.stats());
        recorded = recorder->finish(summary.frames, error);
    }
    if (!recorded) std::fprintf(stderr, "%s\n", error.c_str());
    input.endRun(summary.frames);
    if (game.rides) summary.rides = game.rides();
    if (game.scores) summary.scores = game.scores();
    if (game.coins) summary.coins = game.coins();
    if (game.best) summary.best = game.best();
    std::fprintf(summaryOut, "%s\n", summaryJson(summary).c_str());
    std::fflush(summaryOut);
    // Stopped by a signal: the shell's convention, 128 + the signal.
    if (stop.received()) return 128 + stop.received();
    return input.failedScreenshots() || !recorded ? 1 : 0;
}

}  // namespace desktop
