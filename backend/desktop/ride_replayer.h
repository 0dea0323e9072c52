// The figures of a ride replay (one that starts at a ride), found by playing
// it headless on the virtual clock as `lanehop --headless --input` plays it:
// replay in, figures out. The ride server checks what a client says of a
// ride with it; nothing is drawn but what the game itself captures.
//
// The game's random source and its services are one per process, so one
// process plays one ride at a time.
#pragma once

#include <cstdint>
#include <string>

#include "backend/desktop/game_hooks.h"
#include "backend/rides/replay.h"

namespace desktop {

struct RideFigures {
    bool played = false;    // false: the session could not start (error says why)
    bool ended = false;     // the ride handed over to the results screen
    uint64_t frames = 0;    // that frame, counted from the ride's first
    int score = 0;
    int coins = 0;          // what the ride added to the player's coins
    std::string error;
};

// Plays `ride` up to its end line (at most `maxFrames` frames) with the
// package in assetsDir (empty: the baked one), in a temporary save folder.
RideFigures replayRide(const Replay& ride, const GameHooks& game, const std::string& assetsDir, uint64_t maxFrames);

}  // namespace desktop
