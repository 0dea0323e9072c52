// RideRecorder: keeps the replay of the ride being played, so that every
// ride can be played again, watched on the board of best rides and turned
// into a video. A ride is deterministic from three things, all kept here:
// the saved game and the random source's state as the ride was made, and
// every touch that reached the game during the ride (keys are kept as the
// touches they made).
//
// The state "as the ride was made" is taken whenever a scene starts to be
// made, before its constructor reads the store or draws a number; the game
// starts recording during the ride's set-up, when that scene's state is the
// latest one taken.
#pragma once

#include <cstdint>
#include <string>

#include "backend/rides/random_source.h"
#include "backend/rides/replay.h"
#include "engine/files/file_writer.h"

namespace desktop {

class RideRecorder {
public:
    // `lastRideFile`: where each finished ride's replay is written
    // (atomically); empty for none.
    explicit RideRecorder(std::string lastRideFile);

    // A scene starts to be made (engine::PlatformServices::sceneMade);
    // `token`: the ride server's token its random state was dealt with
    // (empty for none).
    void sceneMade(const std::string& token = {});
    bool recording() const { return recording_; }
    // The ride being recorded carries a server's token.
    bool rideHasToken() const { return recording_ && !current_.token.empty(); }
    // The frame now running; frames count from 1.
    void setFrame(uint64_t frame) { frame_ = frame; }
    // Every touch delivered to the game, in order.
    void touch(const engine::InputEvent& event);

    void start();
    // Ends the ride: its replay is kept, and handed to the file writer;
    // `written` hears how that went (the replay is kept in memory anyway).
    void stop(engine::FileWriter::Done written);

    const std::string& lastRideFile() const { return lastRideFile_; }

    // The ride that has just ended: the last one recorded, if no scene but
    // the results screen has been made since its end; null otherwise (a
    // later ride was not recorded).
    const Replay* rideJustEnded() const { return lastRide_.endFrame > 0 && scenesSinceStop_ <= 1 ? &lastRide_ : nullptr; }

private:
    std::string lastRideFile_;
    uint64_t frame_ = 0;
    uint64_t firstFrame_ = 0;  // the frame the ride was made in
    bool recording_ = false;
    int scenesSinceStop_ = 2;
    Replay made_;      // the state of the latest scene made
    Replay current_;   // the ride being recorded
    Replay lastRide_;
};

}  // namespace desktop
