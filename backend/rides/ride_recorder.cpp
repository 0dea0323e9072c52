// RideRecorder: the state a ride was made from, its touches, its length.
#include "backend/rides/ride_recorder.h"

#include "engine/store/user_default.h"

namespace desktop {

RideRecorder::RideRecorder(std::string lastRideFile) : lastRideFile_(std::move(lastRideFile)) {}

// Each scene made after a stop raises the count: the results screen makes it 1, and the next scene
// makes it 2, at which rideJustEnded() turns null.
void RideRecorder::sceneMade(const std::string& token) {
    ++scenesSinceStop_;
    made_.token = token;
    made_.savedState = engine::UserDefault::get().lines();
    made_.randomState = randomState();
    made_.hasRandomState = true;
    made_.startsAtRide = true;
}

void RideRecorder::start() {
    current_ = made_;
    current_.events.clear();
    current_.events.reserve(1024);  // a long ride's touches without growing
    current_.endFrame = 0;
    firstFrame_ = frame_;
    recording_ = true;
}

void RideRecorder::touch(const engine::InputEvent& event) {
    if (!recording_) return;
    // Counted from the ride's first frame as 1: started in frame 500, a touch in frame 620 is kept
    // as 121.
    current_.events.push_back({frame_ - firstFrame_ + 1, event});
}

// `written` is not called when nothing is being recorded, or when there is no file name.
void RideRecorder::stop(engine::FileWriter::Done written) {
    if (!recording_) return;
    recording_ = false;
    scenesSinceStop_ = 0;
    // Counted like the touches, so a ride stopped in its first frame has 1, not the 0 that
    // rideJustEnded() reads as no ride.
    current_.endFrame = frame_ - firstFrame_ + 1;
    lastRide_ = std::move(current_);
    current_ = Replay{};
    if (!lastRideFile_.empty()) engine::FileWriter::get().write(lastRideFile_, replayText(lastRide_), std::move(written));
}

}  // namespace desktop
