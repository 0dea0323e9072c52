// Key controls: keys and gamepad buttons played as touches by the screen
// that listens for them (each screen's factory calls listenForKeys).
//
//   the ride      Left, A, any pad direction: a tap on the left half (lane)
//                 Right, D, Up, Space, pad A: a tap on the right half (jump)
//   home, shop    Left / Right arrows, pad left / right: one carousel step
//                 (a swipe in the vehicle band); Enter, pad A: play
//   results       Enter, pad A: play
//
// A key makes a short gesture spread over the frames from the one it arrives
// in (a tap begins on that frame and ends on the next), through the engine's
// input queue. The gestures depend only on the key, the frame and the
// running screen, so a replay of the keys makes the same touches again.
#pragma once

#include "engine/base/types.h"

namespace engine {
class Node;
}

namespace lanehop {

enum class KeyScreen { Ride, Carousel, Results };

// Adds a key listener to `screen` that plays each key as its gesture there;
// a key that means nothing there is dropped.
void listenForKeys(engine::Node* screen, KeyScreen kind);

// Where the gestures touch, in design points.
struct KeyGestures {
    static constexpr engine::Vec2 kLaneTap{160, 568};
    static constexpr engine::Vec2 kJumpTap{480, 568};
    static constexpr engine::Vec2 kPlayTap{320, 180};
    static constexpr engine::Vec2 kSwipeStart{320, 265};  // inside the band y 100..400, clear of the buttons
    static constexpr float kSwipeLength = 100;            // more than the 70 a step needs
};

}  // namespace lanehop
