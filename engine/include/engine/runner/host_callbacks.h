// HostCallbacks: the application as a host drives it. A host owns the
// platform -- the window or the offscreen surface, the clock, the event
// source, and maybe the loop itself (a browser's animation frame, a phone's
// OS) -- and calls these five, always on the main thread:
//
//   init()             once, when the host can draw; false: the app refused
//                      to start and the host goes straight to quit()
//   frame(now)         as often as the host likes, with its clock in
//                      seconds; the app runs the fixed frames that are due
//   event(e)           live input, for the next frame
//   background()       the app leaves the screen (minimised, focus lost,
//   foreground()       paused by the player) and comes back
//   quit()             the last call
//
// The desktop window (backend/sdl) and the headless host (backend/headless)
// are two small loops over this interface; the engine's Runner
// (runner.h) implements it.
#pragma once

#include "engine/input/input_event.h"

namespace engine {

class HostCallbacks {
public:
    virtual ~HostCallbacks() = default;
    virtual bool init() = 0;
    virtual void frame(double now) = 0;
    virtual void event(const InputEvent& event) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void quit() = 0;
};

}  // namespace engine
