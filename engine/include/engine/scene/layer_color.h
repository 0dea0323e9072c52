// LayerColor: a plain coloured rectangle, anchored at its bottom-left corner.
#pragma once

#include "engine/scene/node.h"

namespace engine {

class LayerColor : public Node {
public:
    // Covers the visible size.
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
