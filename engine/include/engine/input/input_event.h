// InputEvent: one piece of a frame's input as the back-ends hand it over:
// a touch phase in design points, or a key press that the game turns into
// touches (a keyboard key or a gamepad button; the back-end keeps its own
// keys, such as pause and full screen, to itself).
//
// Keys have stable lower-case names, used by the replay files.
#pragma once

#include <cstring>

#include "engine/base/types.h"

namespace engine {

enum class Key { Left, Right, Up, Down, A, D, Space, Enter, PadLeft, PadRight, PadUp, PadDown, PadA };

struct InputEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, KeyPressed };
    Kind kind = Kind::TouchBegan;
    int touchId = 0;  // touches only
    Vec2 at;          // touches only, design points
    Key key = Key::Left;  // KeyPressed only

    static InputEvent touch(Kind kind, int id, Vec2 at) { return {kind, id, at, Key::Left}; }
    static InputEvent keyPress(Key key) { return {Kind::KeyPressed, 0, {}, key}; }
};

// The names, in the order of Key.
inline constexpr const char* kKeyNames[] = {"left",     "right",     "up",     "down",     "a",    "d", "space",
                                            "enter",    "pad-left",  "pad-right", "pad-up", "pad-down", "pad-a"};

inline const char* keyName(Key key) { return kKeyNames[static_cast<int>(key)]; }

// False for a name that is no key.
inline bool keyFromName(const char* name, Key& key) {
    for (int i = 0; i < int(sizeof kKeyNames / sizeof kKeyNames[0]); ++i) {
        if (std::strcmp(kKeyNames[i], name) == 0) {
            key = static_cast<Key>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine
