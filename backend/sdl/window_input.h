// WindowInput: SDL's input events to the game's input -- touches in design
// points from the left mouse button and touch screens, key presses from the
// keyboard and gamepads -- and the few commands the window keeps to itself.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "engine/base/types.h"
#include "engine/input/input_event.h"

namespace engine {
class View;
}

namespace backend {

class WindowInput {
public:
    // Escape pauses like TogglePause unless the platform's overlay uses it.
    enum class Command { None, TogglePause, Escape, ToggleFullscreen, ToggleStats };

    WindowInput();
    ~WindowInput();  // closes the gamepads
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // One SDL event: game input is appended to out (design points through
    // the view); a command for the window is returned. A touch or click
    // that starts outside the view is the window's, not the game's.
    Command translate(const SDL_Event& event, const engine::View& view, SDL_Window* window, std::vector<engine::InputEvent>& out);
    // Where the view lies on an output of that size (pixels, origin
    // top-left); until told, the view is the whole window.
    void setViewArea(const engine::Rect& view, engine::Size output);

private:
    void touchFromMouse(const SDL_Event& event, const engine::View& view, SDL_Window* window, std::vector<engine::InputEvent>& out);
    void touchFromFinger(const SDL_Event& event, const engine::View& view, std::vector<engine::InputEvent>& out);
    Command fromKey(const SDL_KeyboardEvent& key, std::vector<engine::InputEvent>& out);
    Command fromPadButton(const SDL_ControllerButtonEvent& button, std::vector<engine::InputEvent>& out);
    void fromPadStick(const SDL_ControllerAxisEvent& axis, std::vector<engine::InputEvent>& out);
    void padAdded(int deviceIndex);
    void padRemoved(SDL_JoystickID id);

    // A point of the window (window coordinates, or 0..1 across it when
    // `normalised`) in the view's frame pixels; false when outside the view.
    bool toFrame(const engine::View& view, SDL_Window* window, float x, float y, bool normalised,
                 engine::Vec2& frame) const;

    engine::Rect viewArea_;  // in output pixels; empty: the whole output
    engine::Size output_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;  // finger -> touch id
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, int> stickX_, stickY_;  // -1, 0, +1: where each stick was pushed last
};

}  // namespace backend
