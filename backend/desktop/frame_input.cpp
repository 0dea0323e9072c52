// FrameInput: the input of one frame, recorded and delivered.
#include "backend/desktop/frame_input.h"

#include "engine/base/log.h"
#include "engine/runner/director.h"

namespace desktop {

FrameInput::FrameInput(const GameHooks& game, const Replay* replay, ReplayWriter* recorder, RideRecorder* rides,
                       bool autoplay, std::vector<ScreenshotRequest> screenshots)
    : game_(game),
      replay_(replay),
      recorder_(recorder),
      rides_(rides),
      autoplay_(autoplay),
      screenshots_(std::move(screenshots)) {}

void FrameInput::deliverTouch(const engine::InputEvent& e) {
    if (rides_) rides_->touch(e);
    engine::EventDispatcher& touches = engine::Director::get().getEventDispatcher();
    switch (e.kind) {
    case engine::InputEvent::Kind::TouchBegan: touches.touchBegan(e.touchId, e.at); break;
    case engine::InputEvent::Kind::TouchMoved: touches.touchMoved(e.touchId, e.at); break;
    case engine::InputEvent::Kind::TouchEnded: touches.touchEnded(e.touchId, e.at); break;
    case engine::InputEvent::Kind::KeyPressed: break;
    }
}

void FrameInput::beforeFrame(uint64_t frame, const std::vector<engine::InputEvent>& live) {
    if (rides_) rides_->setFrame(frame);
    if (replay_ && replay_->startsAtRide && frame == 1 && game_.startRide) {
        if (replay_->hasRandomState) setRandomState(replay_->randomState);
        game_.startRide();
    }
    if (replay_) {
        const std::vector<ReplayEvent>& events = replay_->events;
        while (nextReplayEvent_ < events.size() && events[nextReplayEvent_].frame <= frame)
            take(frame, events[nextReplayEvent_++].event);
    }
    for (const engine::InputEvent& event : live) take(frame, event);
    if (autoplay_ && game_.botInput) {
        scratch_.clear();
        game_.botInput(scratch_);
        for (const engine::InputEvent& event : scratch_) take(frame, event);
    }
    if (game_.keyTouches) {
        scratch_.clear();
        game_.keyTouches(scratch_);
        for (const engine::InputEvent& event : scratch_) deliverTouch(event);
    }
    for (const ScreenshotRequest& shot : screenshots_) {
        if (shot.frame != frame) continue;
        engine::Director::get().captureScreen(shot.file, [this](bool ok, const std::string& path) {
            if (ok) {
                engine::logInfo("lanehop", "screenshot %s", path.c_str());
            } else {
                engine::logError("lanehop", "could not write the screenshot %s", path.c_str());
                ++failed_;
            }
        });
    }
}

void FrameInput::endRun(uint64_t frames) {
    for (const ScreenshotRequest& shot : screenshots_) {
        if (shot.frame <= frames) continue;
        engine::logError("lanehop", "no screenshot %s: the run ended at frame %llu, before frame %llu",
                         shot.file.c_str(), (unsigned long long)frames, (unsigned long long)shot.frame);
        ++failed_;
    }
}

// Records one event and delivers it.
void FrameInput::take(uint64_t frame, const engine::InputEvent& event) {
    if (recorder_) recorder_->add(frame, event);
    if (event.kind != engine::InputEvent::Kind::KeyPressed) deliverTouch(event);
    else if (game_.pressKey) game_.pressKey(event.key);
}

}  // namespace desktop
