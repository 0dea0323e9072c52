// WindowRunner: the game in a real SDL window, in real time, with SDL_mixer
// sound.
//
// The window is titled with the view's name and sized to the view's frame
// scaled down to fit the screen (aspect kept); it is resizable and the
// design is stretched over it by exact fit. F11 toggles full screen.
//
// Frames run on a fixed step of Director::getAnimationInterval (every frame
// advances the game by exactly that much, paced to the real clock), so a
// session played here plays back the same on the headless runner's virtual
// clock. Frames run only while the director is animating.
//
// Input: the left mouse button and touch screens become touches in design
// points, one source per finger (SDL's mouse events made from touches and
// touch events made from the mouse are ignored). Keys and gamepad buttons
// that the game may want are handed over as InputEvent key presses; the
// runner keeps P, Esc and the pad's Start (pause) and F11 to itself.
//
// Pausing: losing focus or being minimised calls the app's background
// callback, coming back its foreground callback. P or Esc does the same on
// purpose and shows the frozen frame dimmed with the word "PAUSED"; the same
// key resumes. Input that arrives while paused is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {
class Application;
}

namespace backend {

class WindowRunner {
public:
    struct Options {
        std::string assetsDir;  // empty: the baked package (defaultAssetsDir)
        std::string dataDir;    // the writable folder; must be given
        bool fullscreen = false;
        int width = 0, height = 0;  // 0: the view's frame scaled to fit the screen
    };

    // Runs just before frame `frame` (from 1) with the live input that came
    // since the last frame, in order; the hook delivers it.
    using BeforeFrame = std::function<void(uint64_t frame, const std::vector<engine::InputEvent>& input)>;
    // Runs right after frame `frame`; false ends the session.
    using AfterFrame = std::function<bool(uint64_t frame)>;

    explicit WindowRunner(Options options);
    ~WindowRunner();  // the director reset, the app deleted, SDL closed
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Opens SDL's video. False, with one line in error(), when there is no
    // display to open a window on.
    bool open();
    const std::string& error() const;

    // Creates the app through the factory (the native entry), applies its
    // context attributes, makes the window and calls launch finished. False
    // (with error()) when no window or renderer could be made, or the app
    // refused to launch.
    bool launch(const std::function<engine::Application*()>& makeApp);

    // The frame loop, until the window is closed or after() says stop.
    // Returns the number of frames run.
    uint64_t run(const BeforeFrame& before, const AfterFrame& after);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
