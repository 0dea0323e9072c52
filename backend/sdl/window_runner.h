// WindowRunner: the desktop window host -- the game in a real SDL window, in
// real time, with SDL_mixer sound, driving the engine's Runner through the
// host interface (engine/runner/host_callbacks.h).
//
// The window is titled with the view's name and sized to the view's frame
// scaled down to fit the screen (aspect kept); it is resizable and the
// design is stretched over it by exact fit. F11 toggles full screen.
//
// Frames run on the Runner's fixed step of Director::getAnimationInterval
// (runner.h), paced to the real clock, so a session played here plays back
// the same on the headless host's virtual clock.
//
// Input: the left mouse button and touch screens become touches in design
// points, one source per finger (SDL's mouse events made from touches and
// touch events made from the mouse are ignored). Keys and gamepad buttons
// that the game may want are handed over as InputEvent key presses; the
// runner keeps P, Esc and the pad's Start (pause), F11 and F3 (the
// statistics display, see stats_overlay.h) to itself.
//
// Pausing (pause_rules.h): losing focus, being minimised or hidden (a
// browser tab left, a phone locked) calls the app's background callback,
// coming back its foreground callback, at once. P, Esc or Start does the
// same on purpose and shows the frozen frame dimmed under the pause panel,
// which says how to go on; the same key, or a tap, goes on (the tap is the
// panel's, never the game's). Input that arrives while paused is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/runner/runner.h"

namespace engine {
class Application;
class AudioDevice;
}

union SDL_Event;

namespace backend {

class WindowRunner {
public:
    struct Options {
        std::string assetsDir;  // empty: the baked package (defaultAssetsDir)
        std::string dataDir;    // the writable folder; must be given
        bool fullscreen = false;
        int width = 0, height = 0;  // 0: the view's frame scaled to fit the screen
        bool stats = false;         // the statistics display from the start (F3 toggles it)
        std::string statsLog;       // one line of FrameStats a frame into this file
        // Asked when Esc is pressed and the game is not paused: true when
        // the platform's overlay used it (closing a panel, ending a replay);
        // otherwise Esc pauses.
        std::function<bool()> escapeTaken;
        // The mouse wheel turned by `rows` notches (positive: towards the
        // player, so a list shows rows further down); nothing else hears it.
        std::function<void(int rows)> wheelTurned;
        // Sees every SDL event of the window's input first: true when it
        // took it (a text field typing), so neither the game nor the
        // window's keys hear it.
        std::function<bool(const SDL_Event&)> eventTaken;
        // The page sizes the window (the browser's canvas): it is neither
        // sized nor placed here.
        bool sizedByPage = false;
        // The drawing surface is made without depth and stencil buffers,
        // whatever the app asks for: the 2D drawing uses neither (a browser's
        // canvas at 3 device pixels a point saves about 12 MB).
        bool colorOnlySurface = false;
        // Makes the sound device (the desktop's plays through SDL_mixer,
        // the page's through Web Audio; a build links only its own).
        std::function<std::unique_ptr<engine::AudioDevice>()> makeAudioDevice;
    };

    explicit WindowRunner(Options options);
    ~WindowRunner();  // the director reset, the app deleted, SDL closed
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Opens SDL's video. False, with one line in error(), when there is no
    // display to open a window on.
    bool open();
    const std::string& error() const;

    // Creates the app through the factory (the native entry), applies its
    // context attributes, makes the window and calls launch finished (then
    // turns the statistics display on when asked: the app turns it off). False
    // (with error()) when no window or renderer could be made, or the app
    // refused to launch.
    bool launch(const std::function<engine::Application*()>& makeApp);

    // The frame loop, until the window is closed or the hooks' afterFrame
    // says stop. Live input goes into the engine's input queue for the next
    // frame. Returns the number of frames run.
    uint64_t run(const engine::Runner::Hooks& hooks);

    // One turn of that loop, for a host whose own loop calls it (the
    // browser's animation frames): the events that came, then the frames due
    // by `now` (seconds on SDL's performance clock). False once the session
    // is over. The hooks are set once, before the first turn.
    void setHooks(const engine::Runner::Hooks& hooks);
    bool turn(double now);
    // While set, a turn with input waiting runs no frame: the input and the
    // frame loop wait together, the clock held as in the background, so the
    // game sees the input at the same frame, only later (the browser's
    // package still coming in). With `everyFrame` no frame runs at all.
    void holdInput(bool on, bool everyFrame = false);
    // A turn was held since the last call with the hold on.
    bool holding() const;
    uint64_t framesRun() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
