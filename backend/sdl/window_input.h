// WindowInput: SDL's input events to the game's input -- touches in design
// points from the left mouse button and touch screens, key presses from the
// keyboard and gamepads -- and the few commands the window keeps to itself.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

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
    // the view); a command for the window is returned.
    Command translate(const SDL_Event& event, const engine::View& view, SDL_Window* window, std::vector<engine::InputEvent>& out);

private:
    void touchFromMouse(const SDL_Event& event, const engine::View& view, SDL_Window* window, std::vector<engine::InputEvent>& out);
    void touchFromFinger(const SDL_Event& event, const engine::View& view, std::vector<engine::InputEvent>& out);
    Command fromKey(const SDL_KeyboardEvent& key, std::vector<engine::InputEvent>& out);
    Command fromPadButton(const SDL_ControllerButtonEvent& button, std::vector<engine::InputEvent>& out);
    void fromPadStick(const SDL_ControllerAxisEvent& axis, std::vector<engine::InputEvent>& out);
    void padAdded(int deviceIndex);
    void padRemoved(SDL_JoystickID id);

    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;  // finger -> touch id
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, int> stickX_, stickY_;  // -1, 0, +1: where each stick was pushed last
};

}  // namespace backend
