// FrameInput: the desktop session's input around the engine's input queue,
// the same in the window and headless -- which is what lets a recorded
// session play back exactly. Before each frame:
//   0. a replay that starts at a ride makes the ride, in frame 1, from the
//      replay's random state;
//   1. into the queue, in this order within a frame: the replay's events
//      (queued for their frames when the session starts), the live input
//      (mouse, touch, keys; the host queues it), the bot's input (queued
//      just before the frame runs);
//   2. the screenshots asked for after this frame are booked as captures.
// The queue delivers the input at the start of the frame, each piece written
// to the recording as it goes; a key goes to the game, whose gestures follow
// in the same frame (not recorded: the key is, and makes them again). Every
// touch delivered, the keys' gestures too, goes to the ride recorder.
#pragma once

#include <cstdint>
#include <vector>

#include "backend/desktop/command_line.h"
#include "backend/desktop/game_hooks.h"
#include "backend/rides/replay.h"
#include "backend/rides/ride_services.h"

namespace engine {
class Director;
}

namespace desktop {

class FrameInput {
public:
    // replay, recorder and services may be null. Queues the replay and hooks
    // the recorders, the services' overlay and the game's keys to the
    // engine's input queue.
    FrameInput(const GameHooks& game, const Replay* replay, ReplayWriter* recorder, RideServices* services,
               bool autoplay, std::vector<ScreenshotRequest> screenshots);

    // Just before frame `frame` runs (the runner's beforeFrame hook).
    void beforeFrame(uint64_t frame);
    // Screenshots that could not be written so far.
    int failedScreenshots() const { return failed_; }
    // At the end of a run of `frames` frames: a screenshot asked for after a
    // later frame was never taken; each gets a log line and counts as failed.
    void endRun(uint64_t frames);

private:
    engine::Director& director_;  // of the engine alive when the input was set up
    const GameHooks& game_;
    const Replay* replay_;
    RideServices* services_;
    bool autoplay_;
    std::vector<ScreenshotRequest> screenshots_;
    int failed_ = 0;
    std::vector<engine::InputEvent> scratch_;  // reused every frame
};

}  // namespace desktop
