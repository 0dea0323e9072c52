// PageTextInput: typing into the platform's fields in a browser tab,
// through a real input element the page lays over the canvas where the
// form's box is (page/field.js), so that a phone opens its keyboard. What
// is typed is read once a frame (poll), between frames, never in the
// middle of one.
#pragma once

#include "backend/common/text_input.h"

namespace backend {

class PageTextInput : public TextInput {
public:
    ~PageTextInput() override;
    void start(const std::string& text, engine::Rect box, size_t most, bool multiline, Listener* listener) override;
    void stop() override;
    bool typing() const override { return listener_ != nullptr; }
    // Before each frame: what the field says since the last one.
    void poll();

private:
    Listener* listener_ = nullptr;
    size_t most_ = 0;
    bool multiline_ = false;
    std::string text_;  // reused: read from the page
};

}  // namespace backend
