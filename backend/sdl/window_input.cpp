// WindowInput: mouse, touch screen, keyboard and gamepad events of SDL to
// touches and key presses.
#include "backend/sdl/window_input.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/runner/director.h"
#include "engine/runner/view.h"

namespace backend {
namespace {

// Keys the game may turn into touches; the rest of the keyboard is ignored.
struct KeyBinding {
    SDL_Scancode scancode;
    engine::Key key;
};
// Scancodes name places on the keyboard, not letters, so A and D stay where they are on other
// layouts.
constexpr KeyBinding kKeyBindings[] = {
    {SDL_SCANCODE_LEFT, engine::Key::Left},   {SDL_SCANCODE_RIGHT, engine::Key::Right}, {SDL_SCANCODE_UP, engine::Key::Up},
    {SDL_SCANCODE_DOWN, engine::Key::Down},   {SDL_SCANCODE_A, engine::Key::A},         {SDL_SCANCODE_D, engine::Key::D},
    {SDL_SCANCODE_SPACE, engine::Key::Space}, {SDL_SCANCODE_RETURN, engine::Key::Enter}, {SDL_SCANCODE_KP_ENTER, engine::Key::Enter},
};

struct PadBinding {
    SDL_GameControllerButton button;
    engine::Key key;
};
// Start is absent because fromPadButton() returns it as a pause command before it looks here.
constexpr PadBinding kPadBindings[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, engine::Key::PadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, engine::Key::PadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, engine::Key::PadUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, engine::Key::PadDown},
    {SDL_CONTROLLER_BUTTON_A, engine::Key::PadA},
};

// A stick counts as pushed past this, and as back in the middle below the
// release mark, so one push gives one key press.
constexpr int kStickPush = 16000;
constexpr int kStickRelease = 8000;

}  // namespace

WindowInput::WindowInput() = default;

void WindowInput::setViewArea(const engine::Rect& view, engine::Size output) {
    viewArea_ = view;
    output_ = output;
}

// The view's frame is a part of the renderer's output (the whole of it
// until placed), which may have more pixels than the window has
// coordinates (high-DPI screens).
bool WindowInput::toFrame(const engine::View& view, SDL_Window* window, float x, float y, bool normalised,
                          engine::Vec2& frame) const {
    // With normalised input both stay 1, so the division below changes nothing and window may be
    // null.
    int w = 1, h = 1;
    if (!normalised) SDL_GetWindowSize(window, &w, &h);
    // Until setViewArea() has given two non-empty sizes, the view's own frame stands for the whole
    // output.
    const bool placed = viewArea_.size.width > 0 && viewArea_.size.height > 0 && output_.width > 0 && output_.height > 0;
    const engine::Size output = placed ? output_ : view.getFrameSize();
    const engine::Rect area = placed ? viewArea_ : engine::Rect(0, 0, output.width, output.height);
    // Scales to output pixels, then counts from the view's corner: x 300 in a window 800 wide with
    // an output of 1600 is pixel 600, and with a view starting at 400 it becomes 200.
    frame = engine::Vec2(x * output.width / float(std::max(w, 1)) - area.minX(),
                         y * output.height / float(std::max(h, 1)) - area.minY());
    // frame is filled in even for a point outside, because a drag that leaves the view still needs
    // its position. Points on the edges count as inside.
    return frame.x >= 0 && frame.y >= 0 && frame.x <= area.size.width && frame.y <= area.size.height;
}

// SDL's controller subsystem must still be running here, so the owner has to destroy this object
// before it shuts SDL down.
WindowInput::~WindowInput() {
    for (auto& pad : pads_) SDL_GameControllerClose(pad.second);
}

// Key and pad button releases fall to the default case: the game gets a press as one event with no
// matching end, unlike touches.
WindowInput::Command WindowInput::translate(const SDL_Event& event, const engine::View& view, SDL_Window* window,
                                            std::vector<engine::InputEvent>& out) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        touchFromMouse(event, view, window, out);
        return Command::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        touchFromFinger(event, view, out);
        return Command::None;
    case SDL_KEYDOWN:
        return fromKey(event.key, out);
    case SDL_CONTROLLERBUTTONDOWN:
        return fromPadButton(event.cbutton, out);
    case SDL_CONTROLLERAXISMOTION:
        fromPadStick(event.caxis, out);
        return Command::None;
    case SDL_CONTROLLERDEVICEADDED:
        // Here which is a device index, while in the removed event below it is an instance id; the
        // two must not be mixed.
        padAdded(event.cdevice.which);
        return Command::None;
    case SDL_CONTROLLERDEVICEREMOVED:
        padRemoved(event.cdevice.which);
        return Command::None;
    default:
        return Command::None;
    }
}

void WindowInput::touchFromMouse(const SDL_Event& event, const engine::View& view, SDL_Window* window,
                                 std::vector<engine::InputEvent>& out) {
    // Mouse events that SDL made from a finger: the finger is already a touch.
    if (event.button.which == SDL_TOUCH_MOUSEID) return;
    engine::Vec2 frame;
    if (event.type == SDL_MOUSEMOTION) {
        // Movement counts only while a press that began in the view is held, so hovering sends
        // nothing.
        if (!mouseDown_) return;
        // The result is ignored on purpose: a drag may leave the view and still move its touch.
        toFrame(view, window, float(event.motion.x), float(event.motion.y), false, frame);
        out.push_back(engine::InputEvent::touch(engine::InputEvent::Kind::TouchMoved, engine::InputQueue::kMouseTouchId,
                                                view.frameToDesign(frame.x, frame.y)));
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    const bool inView = toFrame(view, window, float(event.button.x), float(event.button.y), false, frame);
    engine::Vec2 at = view.frameToDesign(frame.x, frame.y);
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // Only a press is refused outside the view. A release there must go through, or the touch
    // would never end and mouseDown_ would stay set.
    if (down && !inView) return;  // a click beside the view
    if (down == mouseDown_) return;  // a press or release we never saw the other half of
    mouseDown_ = down;
    out.push_back(engine::InputEvent::touch(down ? engine::InputEvent::Kind::TouchBegan : engine::InputEvent::Kind::TouchEnded, engine::InputQueue::kMouseTouchId, at));
}

void WindowInput::touchFromFinger(const SDL_Event& event, const engine::View& view, std::vector<engine::InputEvent>& out) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    // Touch events that SDL made from the mouse: the mouse is already touch 0.
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    // Finger positions are 0..1 across the window.
    engine::Vec2 frame;
    const bool inView = toFrame(view, nullptr, finger.x, finger.y, true, frame);
    engine::Vec2 at = view.frameToDesign(frame.x, frame.y);
    auto known = fingers_.find(finger.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        // A finger that lands beside the view is not entered in fingers_, so its later motion and
        // lift find nothing and are dropped, even if it slides into the view.
        if (known != fingers_.end() || !inView) return;
        // SDL's finger ids are 64 bits wide and the game's touch ids are ints, so the queue hands
        // out an id that fingers_ keeps until the finger lifts.
        int id = engine::Director::get().getInputQueue().allocateTouchId(engine::TouchSource::Finger);
        fingers_[finger.fingerId] = id;
        out.push_back(engine::InputEvent::touch(engine::InputEvent::Kind::TouchBegan, id, at));
        return;
    }
    if (known == fingers_.end()) return;
    if (event.type == SDL_FINGERMOTION) {
        out.push_back(engine::InputEvent::touch(engine::InputEvent::Kind::TouchMoved, known->second, at));
        return;
    }
    // The id is read from the map entry before erase() makes known invalid.
    out.push_back(engine::InputEvent::touch(engine::InputEvent::Kind::TouchEnded, known->second, at));
    fingers_.erase(known);
}

WindowInput::Command WindowInput::fromKey(const SDL_KeyboardEvent& key, std::vector<engine::InputEvent>& out) {
    if (key.repeat) return Command::None;  // holding a key is one press
    // Commands return before the bindings are searched, so these keys do not also reach the game.
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_P:
        return Command::TogglePause;
    case SDL_SCANCODE_ESCAPE:
        return Command::Escape;
    case SDL_SCANCODE_F11:
        return Command::ToggleFullscreen;
    case SDL_SCANCODE_F3:
        return Command::ToggleStats;
    default:
        break;
    }
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.scancode == key.keysym.scancode) out.push_back(engine::InputEvent::keyPress(binding.key));
    }
    return Command::None;
}

WindowInput::Command WindowInput::fromPadButton(const SDL_ControllerButtonEvent& button, std::vector<engine::InputEvent>& out) {
    if (button.button == SDL_CONTROLLER_BUTTON_START) return Command::TogglePause;
    for (const PadBinding& binding : kPadBindings) {
        if (binding.button == button.button) out.push_back(engine::InputEvent::keyPress(binding.key));
    }
    return Command::None;
}

// Turns the left stick into single key presses. Each pad and axis remembers its last push: it
// fires on leaving the middle and stays silent until the stick is back, so a diagonal push can
// give two presses, one for each axis.
void WindowInput::fromPadStick(const SDL_ControllerAxisEvent& axis, std::vector<engine::InputEvent>& out) {
    bool horizontal = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!horizontal && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // The first event of a pad creates its entry as 0, the middle.
    int& pushed = horizontal ? stickX_[axis.which] : stickY_[axis.which];
    int value = axis.value;
    if (pushed != 0) {
        // With readings 17000, 12000, 17000, 7000, 17000 a key is pressed at the first and the
        // last: 12000 is not yet back in the middle, 7000 is.
        if (value > -kStickRelease && value < kStickRelease) pushed = 0;
        return;
    }
    // The mark itself counts as pushed: 15999 does nothing, 16000 presses.
    if (value > -kStickPush && value < kStickPush) return;
    pushed = value < 0 ? -1 : 1;
    // SDL's stick y grows downwards.
    engine::Key key = horizontal ? (pushed < 0 ? engine::Key::PadLeft : engine::Key::PadRight) : (pushed < 0 ? engine::Key::PadUp : engine::Key::PadDown);
    out.push_back(engine::InputEvent::keyPress(key));
}

void WindowInput::padAdded(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        engine::logError("window", "cannot open gamepad %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    // Pads are kept by instance id, which stays the same while a pad is connected; device indexes
    // shift as pads come and go.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id)) {
        // Opening an open pad again gives the same controller with one more reference, so this
        // close drops only the extra one.
        SDL_GameControllerClose(pad);  // already open (the same pad reported twice)
        return;
    }
    pads_[id] = pad;
    engine::logInfo("window", "gamepad: %s", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed");
}

void WindowInput::padRemoved(SDL_JoystickID id) {
    auto pad = pads_.find(id);
    // A pad that could not be opened was not stored, so its removal ends here.
    if (pad == pads_.end()) return;
    SDL_GameControllerClose(pad->second);
    pads_.erase(pad);
    // A pad plugged in again gets a new instance id, so old stick states would not be used again
    // and would pile up.
    stickX_.erase(id);
    stickY_.erase(id);
}

}  // namespace backend
