// SpriteFrame: a texture from the cache (or given) and a rectangle of it.
#include "engine/scene/sprite_frame.h"

#include "engine/render/texture_cache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    return new SpriteFrame(TextureCache::get().addImage(file), rect);
}

SpriteFrame* SpriteFrame::create(const std::string& file) {
    Texture* texture = TextureCache::get().addImage(file);
    Size size = texture ? texture->getContentSize() : Size();
    return new SpriteFrame(texture, Rect(0, 0, size.width, size.height));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return new SpriteFrame(texture, rect);
}

SpriteFrame* SpriteFrame::clone() const { return new SpriteFrame(texture_, rect_); }

}  // namespace engine
