// Sprite: a node that shows a picture, or a rectangle of one.
// Default anchor: its centre. Content size: the rectangle shown, in points
// (one picture pixel is one design point).
#pragma once

#include <string>

#include "engine/scene/node.h"
#include "engine/scene/sprite_frame.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite: shows nothing, size 0 x 0.
    static Sprite* create();
    // A picture file by name (looked up in the application package) or by
    // absolute path. Never null for a non-empty name: a missing or broken
    // file logs one line naming it and shows the placeholder picture.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    // Set-up helpers for subclasses (return false for an empty file name).
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the frame; the content size becomes the frame's rectangle size.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture* getTexture() const;
    // Shows that part of the current texture (pixels, origin top-left).
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    // Mirroring swaps the texture coordinates; the transform is unchanged.
    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    Sprite();
    ~Sprite() override;

private:
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool flippedX_ = false, flippedY_ = false;
};

}  // namespace engine
