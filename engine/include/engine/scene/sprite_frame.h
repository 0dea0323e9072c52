// SpriteFrame: a texture and the rectangle of it that a sprite shows.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/base/types.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect in the picture's pixels, origin at its top-left corner (as image
    // files are laid out). A missing file gives the placeholder picture.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    // The whole picture.
    static SpriteFrame* create(const std::string& file);
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    SpriteFrame* clone() const;

private:
    SpriteFrame(RefPtr<Texture> t, Rect r) : texture_(std::move(t)), rect_(r) {}
    RefPtr<Texture> texture_;
    Rect rect_;
};

}  // namespace engine
