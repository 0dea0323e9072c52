// FrameInput: everything that goes into the game before each frame, in one
// fixed order, the same in the window and headless -- which is what lets a
// recorded session play back exactly:
//   0. a replay that starts at a ride makes the ride, in frame 1, from the
//      replay's random state;
//   1. the replay's events of this frame, the live input (mouse, touch,
//      keys), the bot's input; each written to the recording, then
//      delivered: touches to the touch dispatcher (and the ride
//      recorder), keys to the game;
//   2. the touches that earlier key presses make in this frame (not
//      recorded: the keys are, and make them again);
//   3. the screenshots asked for after this frame are booked as captures.
#pragma once

#include <cstdint>
#include <vector>

#include "backend/desktop/command_line.h"
#include "backend/desktop/game_hooks.h"
#include "backend/desktop/replay.h"
#include "backend/desktop/ride_recorder.h"

namespace desktop {

class FrameInput {
public:
    // replay, recorder and rides may be null.
    FrameInput(const GameHooks& game, const Replay* replay, ReplayWriter* recorder, RideRecorder* rides,
               bool autoplay, std::vector<ScreenshotRequest> screenshots);

    void beforeFrame(uint64_t frame, const std::vector<engine::InputEvent>& live);
    // Screenshots that could not be written so far.
    int failedScreenshots() const { return failed_; }
    // At the end of a run of `frames` frames: a screenshot asked for after a
    // later frame was never taken; each gets a log line and counts as failed.
    void endRun(uint64_t frames);

private:
    void take(uint64_t frame, const engine::InputEvent& event);
    void deliverTouch(const engine::InputEvent& event);

    const GameHooks& game_;
    const Replay* replay_;
    ReplayWriter* recorder_;
    RideRecorder* rides_;
    bool autoplay_;
    std::vector<ScreenshotRequest> screenshots_;
    size_t nextReplayEvent_ = 0;
    int failed_ = 0;
    std::vector<engine::InputEvent> scratch_;  // reused every frame
};

}  // namespace desktop
