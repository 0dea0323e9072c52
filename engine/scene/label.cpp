// Label: text rendered once per change into a texture that the sprite shows.
#include "engine/scene/label.h"

#include "engine/render/font_renderer.h"
#include "engine/render/texture.h"

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    Label* label = new Label(fontFile, fontSize);
    label->setString(text);
    return label;
}

Label::Label(std::string fontFile, float fontSize) : fontFile_(std::move(fontFile)), fontSize_(fontSize) {}

void Label::setString(const std::string& text) {
    // Counters set their text every frame: only a new text is worth a render.
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::enableOutline(Color4B colour, int width) {
    outlineColour_ = colour;
    outlineWidth_ = width;
    render();
}

void Label::setSmoothScaling(bool smooth) {
    smooth_ = smooth;
    if (Texture* texture = getTexture()) texture->setSmooth(smooth);
}

void Label::render() {
    SDL_Surface* surface = renderOutlinedText(text_, fontFile_, fontSize_, outlineWidth_, outlineColour_);
    if (!surface) {  // empty text shows nothing and has no size
        setSpriteFrame(nullptr);
        return;
    }
    Texture* texture = Texture::createWithSurface(surface, "label:" + fontFile_);
    if (!texture) {
        setSpriteFrame(nullptr);
        return;
    }
    texture->setSmooth(smooth_);
    Size size = texture->getContentSize();
    setSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
}

}  // namespace engine
