// TextForm: a small form over the game in its look -- a title, a line or
// two of words (red when they say why something was refused), a text box
// (one line for a name, several for feedback) and its two buttons (SEND or
// OK, and CANCEL). It sits in the upper half of the screen, so that a
// phone's keyboard, which rises from the bottom, leaves it in sight. A form
// without a box only says something, with one button. It only draws and
// says what a touch is on; the typing is the host's (text_input.h).
#pragma once

#include <string>
#include <vector>

#include "backend/rides/overlay_parts.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace desktop {

struct FormView {
    std::string title;
    std::vector<std::string> lines;  // the words above the box
    bool warning = false;            // they say why something was refused
    size_t boxLines = 1;             // 0: no box
    std::string text;                // in the box
    std::string ok = "OK";
    std::string cancel = "CANCEL";   // empty: no CANCEL
};

class TextForm {
public:
    TextForm(engine::Node* parent, const FormView& view);
    ~TextForm();  // takes its node away
    TextForm(const TextForm&) = delete;
    TextForm& operator=(const TextForm&) = delete;

    // The box's words, with the caret after them when `caret`. A text
    // longer than the box shows its end (the last lines of it).
    void setText(const std::string& text, bool caret);
    // What `at` is on: FormBox, FormOk, FormCancel, else Board (the form
    // takes every touch while it is up).
    OverlayControl hit(engine::Vec2 at) const;
    void showPressed(OverlayControl control, bool pressed);
    engine::Rect box(OverlayControl control) const;
    std::vector<engine::Rect> buttons() const;  // and the panel: a notice keeps off the whole form
    // The words the box shows, line by line (what the player sees).
    std::vector<std::string> shownLines() const;

private:
    engine::Node* root_ = nullptr;
    engine::Node* panel_ = nullptr;
    engine::Node* textBox_ = nullptr;
    std::vector<engine::Label*> boxLabels_;
    OverlayButton ok_, cancel_;
    size_t charsPerLine_ = 0;
};

// The text cut into lines of at most `width` characters (code points),
// at spaces where it can be, and the last `lines` of them.
std::vector<std::string> wrapTail(const std::string& text, size_t width, size_t lines);

}  // namespace desktop
