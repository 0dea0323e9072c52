// Label: a line (or lines, split at '\n', centred) of TrueType text.
// The content size is the rendered text's size; the text is rendered again
// only when it changes. The node's colour tints the text (white by default).
// A missing font file logs one line naming it and falls back to a built-in
// face so the text still shows.
#pragma once

#include <string>

#include "engine/scene/sprite.h"

namespace engine {

class Label : public Sprite {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Draws the text over an outline `width` pixels wide (0: none), so it
    // reads over any backdrop. The outline widens the label by 2 x width.
    void enableOutline(Color4B colour, int width);
    // A label drawn scaled samples its text smoothly; one drawn 1:1 stays
    // crisp (the default).
    void setSmoothScaling(bool smooth);

protected:
    Label(std::string fontFile, float fontSize);
    void render();

private:
    std::string text_;
    std::string fontFile_;
    float fontSize_;
    Color4B outlineColour_;
    int outlineWidth_ = 0;
    bool smooth_ = false;
};

}  // namespace engine
