// FrameInput: the replay, the bot and the recordings around the input queue.
#include "backend/desktop/frame_input.h"

#include "backend/rides/random_source.h"
#include "engine/base/log.h"
#include "engine/runner/director.h"

namespace desktop {

// Wires the replay, the bot, the services and the recorders to the engine's input queue. The
// constructor queues the whole replay ahead and sets the queue's filter and observer; beforeFrame
// then adds what belongs to the coming frame, and endRun settles the screenshots that were never
// reached. The filter and observer keep plain pointers, so the recorder and the services must stay
// alive while the queue can still call them.
FrameInput::FrameInput(const GameHooks& game, const Replay* replay, ReplayWriter* recorder, RideServices* services,
                       bool autoplay, std::vector<ScreenshotRequest> screenshots)
    : director_(engine::Director::get()), game_(game), replay_(replay), services_(services), autoplay_(autoplay), screenshots_(std::move(screenshots)) {
    engine::InputQueue& input = director_.getInputQueue();
    RideRecorder* rides = services ? &services->recorder() : nullptr;
    if (services) input.setFilter([services](const engine::InputEvent& e) { return services->takes(e); });
    if (replay)
        for (const ReplayEvent& e : replay->events) input.push(e.frame, e.event);
    if (recorder || rides) {
        input.setObserver([recorder, rides](uint64_t frame, const engine::InputEvent& e, bool made) {
            // Events made from a key are left out: the key itself is recorded, and playing back
            // both would double the gesture.
            if (recorder && !made) recorder->add(frame, e);
            if (rides && e.kind != engine::InputEvent::Kind::KeyPressed) rides->touch(e);
        });
    }
}

void FrameInput::beforeFrame(uint64_t frame) {
    if (services_) services_->beforeFrame(frame);
    if (replay_ && replay_->startsAtRide && frame == 1 && game_.startRide) {
        // The state goes in before startRide, so that the ride's random draws begin where the
        // recorded ones did.
        if (replay_->hasRandomState) setRandomState(replay_->randomState);
        game_.startRide();
    }
    if (autoplay_ && game_.botInput) {
        scratch_.clear();
        game_.botInput(scratch_);
        engine::InputQueue& input = director_.getInputQueue();
        for (const engine::InputEvent& event : scratch_) input.push(frame, event);
    }
    for (const ScreenshotRequest& shot : screenshots_) {
        if (shot.frame != frame) continue;
        // The callback writes to failed_, so this object must outlive the captures it books.
        director_.captureScreen(shot.file, [this](bool ok, const std::string& path) {
            if (ok) {
                engine::logInfo("lanehop", "screenshot %s", path.c_str());
            } else {
                engine::logError("lanehop", "could not write the screenshot %s", path.c_str());
                ++failed_;
            }
        }, true);  // what the player sees, the platform's overlay with it
    }
}

void FrameInput::endRun(uint64_t frames) {
    for (const ScreenshotRequest& shot : screenshots_) {
        // Frames up to the last one run were booked by beforeFrame: after 100 frames, a request
        // for 100 is skipped here and one for 101 fails.
        if (shot.frame <= frames) continue;
        engine::logError("lanehop", "no screenshot %s: the run ended at frame %llu, before frame %llu",
                         shot.file.c_str(), (unsigned long long)frames, (unsigned long long)shot.frame);
        ++failed_;
    }
}

}  // namespace desktop
