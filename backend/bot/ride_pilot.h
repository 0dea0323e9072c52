// RidePilot: the autoplay bot's driving. From what lies ahead on the track it
// picks, each frame, whether to change lane, jump, both or nothing, by
// trying each move on a copy of the next second of the ride: items slide
// towards the rider by the speed each frame, and the rider is hit by the
// same rule as the ride's (an obstacle's box holding the rider's point, in
// the rider's lane).
#pragma once

#include <vector>

#include "engine/base/types.h"

namespace lanehop {
class GameScene;
}

namespace desktop::pilot {

// One item on the track, in the track's coordinates.
struct Thing {
    engine::Rect box;
    bool inLaneOne;  // the lane where it counts (the ride's tag rules already applied)
    bool coin;
};

struct Situation {
    std::vector<Thing> things;
    float riderX = 0;
    bool onLaneOne = true;
    float speed = 0;
    int jumpFrames = 36;        // how long a jump lasts, in frames
    int framesIntoJump = -1;    // -1: not jumping
};

enum class Move { None, Lane, Jump, LaneAndJump };

// What the pilot would do now.
Move decide(const Situation& now);

// The ride as the pilot sees it (reads the scene's public state).
Situation look(const lanehop::GameScene& ride, int framesIntoJump);

// How high a jump lifts the rider after `frame` of `frames` frames.
float jumpHeight(int frame, int frames);

}  // namespace desktop::pilot
