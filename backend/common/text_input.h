// TextInput: typing into a text field of the platform's own screens (a
// player's name, feedback), the host's way: SDL's text input in the window
// (with the system's input methods), a real input element over the canvas
// in the browser (so that a phone opens its keyboard). The field's text is
// the host's while it types; it tells the listener the whole text after
// every change, and when Enter or Escape ends the typing. Typing never
// reaches the game: no key of it is a game key.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/types.h"

namespace backend {

class TextInput {
public:
    struct Listener {
        virtual ~Listener() = default;
        virtual void typed(const std::string& text) = 0;  // UTF-8, control characters left out
        virtual void entered() = 0;                       // Enter (a one-line field)
        virtual void cancelled() = 0;                     // Escape
    };

    virtual ~TextInput() = default;
    // Starts typing into a field that holds `text`, shown at `box` (design
    // points), of at most `most` characters (code points).
    virtual void start(const std::string& text, engine::Rect box, size_t most, bool multiline, Listener* listener) = 0;
    virtual void stop() = 0;
    virtual bool typing() const = 0;
};

// The text as a field keeps it: control characters (newlines too, unless
// `multiline`) and invalid UTF-8 left out, cut after `most` code points.
std::string fieldText(const std::string& text, size_t most, bool multiline);
// The text without its last code point (Backspace).
std::string withoutLastCharacter(const std::string& text);
size_t codePointCount(const std::string& text);

}  // namespace backend
