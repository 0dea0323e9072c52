// SdlTextInput: SDL's text events into a field.
#include "backend/sdl/sdl_text_input.h"

namespace backend {

// Keeps one field's text and turns SDL events into edits of it. start() stores the limits and the
// listener, and handle() edits through change(), which passes the whole new text through
// fieldText() before reporting it. A set listener_ marks a field as being typed in: stop() clears
// it, and handle() then takes nothing.
SdlTextInput::~SdlTextInput() { stop(); }

void SdlTextInput::start(const std::string& text, engine::Rect, size_t most, bool multiline, Listener* listener) {
    text_ = fieldText(text, most, multiline);
    most_ = most;
    multiline_ = multiline;
    listener_ = listener;
    SDL_StartTextInput();
}

void SdlTextInput::stop() {
    if (!listener_) return;
    listener_ = nullptr;
    SDL_StopTextInput();
}

void SdlTextInput::change(const std::string& text) {
    text_ = fieldText(text, most_, multiline_);
    if (listener_) listener_->typed(text_);
}

bool SdlTextInput::handle(const SDL_Event& event) {
    if (!listener_) return false;
    switch (event.type) {
    case SDL_TEXTINPUT: change(text_ + event.text.text); return true;
    case SDL_TEXTEDITING: return true;  // a composition under way: its text comes as SDL_TEXTINPUT
    // Releases are taken like presses, so the window does not get half of a keystroke.
    case SDL_KEYUP: return event.key.keysym.sym != SDLK_F11;
    case SDL_KEYDOWN: break;
    default: return false;
    }
    const SDL_Keycode key = event.key.keysym.sym;
    Listener* listener = listener_;
    switch (key) {
    case SDLK_F11: return false;
    case SDLK_BACKSPACE: change(withoutLastCharacter(text_)); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (multiline_) change(text_ + "\n");
        else listener->entered();
        break;
    case SDLK_ESCAPE: listener->cancelled(); break;
    case SDLK_v:
        // A plain v arrives as SDL_TEXTINPUT; here it is only swallowed.
        if (event.key.keysym.mod & KMOD_CTRL) {
            if (char* pasted = SDL_GetClipboardText()) {
                change(text_ + pasted);
                SDL_free(pasted);
            }
        }
        break;
    default: break;
    }
    return true;
}

}  // namespace backend
