// Label: text rendered once per change into a texture that the sprite shows.
// In a package drawn finer than a pixel a point, the text is drawn at that
// scale too and keeps the size it has at one pixel a point, so every layout
// made from its size stays as it is.
#include "engine/scene/label.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/font_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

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
    const float scale = TextureCache::get().pixelsPerPoint();
    SDL_Surface* surface = renderOutlinedText(text_, fontFile_, fontSize_ * scale,
                                              int(std::lround(float(outlineWidth_) * scale)), outlineColour_);
    if (!surface) {  // empty text shows nothing and has no size
        setSpriteFrame(nullptr);
        return;
    }
    Texture* texture = Texture::createWithSurface(surface, "label:" + fontFile_);
    if (!texture) {
        setSpriteFrame(nullptr);
        return;
    }
    if (scale != 1) {
        SDL_Surface* plain = renderOutlinedText(text_, fontFile_, fontSize_, outlineWidth_, outlineColour_);
        if (plain) texture->setPointSize(Size(float(plain->w), float(plain->h)));
        SDL_FreeSurface(plain);
    }
    texture->setSmooth(smooth_);
    Size size = texture->getContentSize();
    setSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
}

}  // namespace engine
