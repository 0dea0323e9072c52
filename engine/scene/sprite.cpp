// Sprite: a node that draws a rectangle of a texture, tinted by its colour
// and opacity (its own only; children keep theirs).
#include "engine/scene/sprite.h"

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {

// Shows part of a texture, chosen by a frame and a rectangle kept beside it. Loading a file wraps
// the whole image in a frame, and setSpriteFrame then copies the frame's rectangle and sizes the
// node to it. draw reads the sprite's own rectangle, not the frame's.
Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() = default;

Sprite* Sprite::create() { return new Sprite(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = new Sprite();
    if (sprite->initWithFile(file)) return sprite;
    // Reached for an empty name or a null texture; a missing file that gives the placeholder still
    // makes a sprite.
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = create(file);
    // Must follow the load, which sets the full image: a 64x64 file with a 16x16 rect ends as a
    // 16x16 node.
    if (sprite) sprite->setTextureRect(rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = new Sprite();
    if (frame)
        sprite->initWithSpriteFrame(frame);
    else
        logErrorItem(LogId::SpriteWithoutFrame, "engine", "Sprite::createWithSpriteFrame: no frame, the sprite shows nothing");
    return sprite;
}

bool Sprite::initWithFile(const std::string& file) {
    if (file.empty()) return false;
    // The cache never returns null for a name: a missing file gives the placeholder.
    Texture* texture = TextureCache::get().addImage(file);
    if (!texture) return false;
    Size size = texture->getContentSize();
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    // No frame means an empty rectangle and zero size, so draw returns early.
    rect_ = frame ? frame->getRect() : Rect();
    setContentSize(rect_.size);
}

Texture* Sprite::getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

void Sprite::setTextureRect(const Rect& rect) {
    // The frame keeps its own rectangle, and the next setSpriteFrame overwrites this one.
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const Affine& world) {
    Texture* texture = getTexture();
    Size size = getContentSize();
    if (!texture || size.width <= 0 || size.height <= 0) return;
    Color3B c = getColor();
    renderer.drawTexturedQuad(texture, rect_, flippedX_, flippedY_, world, size, Color4B(c.r, c.g, c.b, getOpacity()));
}

}  // namespace engine
