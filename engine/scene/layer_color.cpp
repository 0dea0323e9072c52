// LayerColor: a coloured rectangle over its content size.
#include "engine/scene/layer_color.h"

#include "engine/context/engine.h"
#include "engine/render/renderer.h"

namespace engine {

// Fills the node's content size with one colour, reading size, colour and opacity afresh at each
// draw, so later changes need no rebuilding.
LayerColor* LayerColor::create(Color4B color) {
    LayerColor* layer = create(color, 0, 0);
    // Read once here: the layer does not follow a later change of view.
    layer->setContentSize(layer->getEngine().visibleSize());
    return layer;
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    LayerColor* layer = new LayerColor();
    layer->setColor(Color3B(color.r, color.g, color.b));
    // Alpha is kept as the opacity; draw() joins it to the colour again.
    layer->setOpacity(color.a);
    layer->setContentSize(Size(width, height));
    return layer;
}

void LayerColor::draw(Renderer& renderer, const Affine& world) {
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    Color3B c = getColor();
    renderer.drawColorQuad(world, size, Color4B(c.r, c.g, c.b, getOpacity()));
}

}  // namespace engine
