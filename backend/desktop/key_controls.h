// KeyControls: keys and gamepad buttons played as touches, by the screen
// that is running.
//
//   the ride      Left, A, any pad direction: a tap on the left half (lane)
//                 Right, D, Up, Space, pad A: a tap on the right half (jump)
//   home, shop    Left / Right arrows, pad left / right: one carousel step
//                 (a swipe in the vehicle band); Enter, pad A: play
//   results       Enter, pad A: play
//
// A key makes a short gesture spread over the next frames (a tap begins on
// one frame and ends on the next). The gestures depend only on the key, the
// frame and the running screen, so a replay of the keys makes the same
// touches again.
#pragma once

#include "engine/input/input_event.h"

namespace desktop {

class KeyControls {
public:
    // Plays the gesture that the key makes on the running screen through
    // the engine's input queue, from the frame being run on. A key that
    // means nothing there is dropped.
    void press(engine::Key key);

    // Where the gestures touch, in design points.
    static constexpr engine::Vec2 kLaneTap{160, 568};
    static constexpr engine::Vec2 kJumpTap{480, 568};
    static constexpr engine::Vec2 kPlayTap{320, 180};
    static constexpr engine::Vec2 kSwipeStart{320, 265};  // inside the band y 100..400, clear of the buttons
    static constexpr float kSwipeLength = 100;            // more than the 70 a step needs
};

}  // namespace desktop
