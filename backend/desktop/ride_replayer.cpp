// replayRide: the session start, the input and the headless host of
// `lanehop --headless --input`, with services that only watch the ride.
#include "backend/desktop/ride_replayer.h"

#include <algorithm>

#include "backend/desktop/frame_input.h"
#include "backend/desktop/session_start.h"
#include "backend/headless/headless_runner.h"
#include "engine/runner/director.h"
#include "engine/context/platform_services.h"
#include "engine/runner/runner.h"
#include "ride/game_scene.h"

namespace desktop {
namespace {

// The platform's side of a ride being checked: when its recording starts
// and stops, and the ride's figures at the stop (the ride hands over to the
// results screen while it is still the running scene).
class RideWatch : public engine::PlatformServices {
public:
    RideWatch() { engine::setPlatformServices(this); }
    ~RideWatch() override { engine::setPlatformServices(nullptr); }
    RideWatch(const RideWatch&) = delete;
    RideWatch& operator=(const RideWatch&) = delete;

    void setFrame(uint64_t frame) { frame_ = frame; }
    void startRecording() override {
        if (!started_) started_ = frame_;
    }
    void stopRecording() override {
        if (!started_ || stopped_) return;
        stopped_ = frame_;
        if (auto* ride = dynamic_cast<lanehop::GameScene*>(engine::Director::get().getRunningScene())) {
            score_ = ride->score;
            coins_ = ride->coins;
        }
    }
    bool stopped() const { return stopped_ != 0; }
    void fill(RideFigures& figures) const {
        figures.ended = stopped_ != 0;
        figures.frames = stopped_ ? stopped_ - started_ + 1 : 0;
        figures.score = score_;
        figures.coins = coins_;
    }

private:
    uint64_t frame_ = 0, started_ = 0, stopped_ = 0;
    int score_ = 0, coins_ = 0;
};

}  // namespace

RideFigures replayRide(const Replay& ride, const GameHooks& game, const std::string& assetsDir, uint64_t maxFrames) {
    RideFigures figures;
    RunOptions options;
    options.headless = true;
    options.assetsDir = assetsDir;
    SessionStart start;
    start.use(ride);
    backend::HeadlessRunner::Options runnerOptions;
    runnerOptions.assetsDir = assetsDir;
    runnerOptions.softwareRenderer = true;  // the crash picture is the only drawing
    backend::HeadlessRunner runner(runnerOptions);
    if (!start.begin(options, runner.dataDir(), figures.error)) return figures;
    RideWatch watch;
    if (!runner.launch(game.createApp)) {
        figures.error = "the headless host did not start";
        return figures;
    }
    FrameInput input(game, start.replay(), nullptr, nullptr, false, {});
    engine::Runner::Hooks hooks;
    hooks.beforeFrame = [&input, &watch](uint64_t frame) {
        watch.setFrame(frame);
        input.beforeFrame(frame);
    };
    runner.runner().setHooks(hooks);
    const uint64_t limit = std::min<uint64_t>(ride.endFrame, maxFrames);
    for (uint64_t frame = 1; frame <= limit && !watch.stopped(); ++frame) runner.step(1);
    figures.played = true;
    watch.fill(figures);
    return figures;
}

}  // namespace desktop
