// OverlayParts: buttons of the baked pictures, and boxes on the screen.
#include "backend/rides/overlay_parts.h"

#include <algorithm>

#include "backend/common/panel_art.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace desktop {

namespace look = backend::panel;

// Builds buttons out of one or two pictures and measures where nodes lie in world space.
// addOverlayButton hangs both pictures on the parent at the same spot, and showPressed then swaps
// which one is visible, or tints the only one. Its box comes from worldBox, and such rectangles
// are what overlaps and inside test. A button holds bare pointers, so it is good only while the
// parent keeps its children.
void OverlayButton::showPressed(bool pressed) const {
    if (!sprite) return;
    if (pressedSprite) {
        pressedSprite->setVisible(pressed);
        sprite->setVisible(!pressed);
    } else {
        sprite->setColor(pressed ? engine::Color3B(190, 190, 190) : engine::Color3B::white());
    }
}

engine::Rect OverlayButton::box() const { return sprite ? worldBox(sprite) : engine::Rect(); }

OverlayButton addOverlayButton(engine::Node* parent, const char* normal, const char* pressed, const std::string& words,
                               engine::Vec2 at) {
    OverlayButton button;
    button.sprite = engine::Sprite::create(normal);
    button.sprite->setPosition(at);
    parent->addChild(button.sprite);
    const engine::Size size = button.sprite->getContentSize();
    // As on the game's buttons: the label 3 points below the picture's middle.
    backend::fitWidth(
        backend::makeText(button.sprite, words, look::kTitleFont, 30, {size.width / 2, size.height / 2 - 3}, 0.5f, 2),
        size.width - 30);
    // The pressed words sit 2 points lower (5 below the middle, not 3), so they sink with the
    // button. Both labels are laid out by the normal picture's size.
    if (pressed) {
        button.pressedSprite = engine::Sprite::create(pressed);
        button.pressedSprite->setPosition(at);
        button.pressedSprite->setVisible(false);
        parent->addChild(button.pressedSprite);
        backend::fitWidth(backend::makeText(button.pressedSprite, words, look::kTitleFont, 30,
                                            {size.width / 2, size.height / 2 - 5}, 0.5f, 2),
                          size.width - 30);
    }
    return button;
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 corners[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({size.width, 0}),
                                     node->convertToWorldSpace({0, size.height}),
                                     node->convertToWorldSpace({size.width, size.height})};
    // A turned or mirrored node can have any corner leftmost or lowest, so all four are compared.
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const engine::Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Boxes that only share an edge do not overlap: 0..10 beside 10..20 fails on 10 < 10.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool inside(const engine::Rect& rect, engine::Vec2 at) { return rect.size.width > 0 && rect.containsPoint(at); }

std::string oneLine(const char* name) {
    std::string line;
    for (const char* c = name; *c; ++c) {
        if (*c == '\n') continue;
        // With the newline dropped first, "A \n B" meets its second space right after the first
        // and becomes "A B".
        if (*c == ' ' && !line.empty() && line.back() == ' ') continue;
        line += *c;
    }
    return line;
}

}  // namespace desktop
