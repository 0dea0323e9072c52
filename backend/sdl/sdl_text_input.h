// SdlTextInput: typing into the platform's fields in the window, through
// SDL's text input (so the system's input methods compose letters of any
// script). While it types it takes every key of the keyboard (no key of a
// name pauses the game or moves a screen), but F11: Backspace takes a
// character away, Ctrl+V pastes, Enter ends a one-line field (a new line in
// a longer one), Escape cancels.
#pragma once

#include <SDL.h>

#include "backend/common/text_input.h"

namespace backend {

class SdlTextInput : public TextInput {
public:
    ~SdlTextInput() override;
    void start(const std::string& text, engine::Rect box, size_t most, bool multiline, Listener* listener) override;
    void stop() override;
    bool typing() const override { return listener_ != nullptr; }
    // One SDL event, before the window's own handling: true when the field took it.
    bool handle(const SDL_Event& event);

private:
    void change(const std::string& text);

    Listener* listener_ = nullptr;
    std::string text_;
    size_t most_ = 0;
    bool multiline_ = false;
};

}  // namespace backend
