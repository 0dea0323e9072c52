// PanelArt: nine pieces of one picture make a panel of any size.
#include "backend/common/panel_art.h"

#include <algorithm>

#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace backend {
namespace {

// Builds panels and text as scene nodes: one picture is cut into a three by three grid whose
// corners keep their size while the edges and middle stretch, and labels can be shrunk to a given
// width.
constexpr const char* kPanelPicture = "overlay_panel.png";
constexpr float kCorner = 36;  // the picture's rounded corner and its rim, in points

}  // namespace

engine::Node* makePanel(engine::Size size) {
    engine::Node* panel = engine::Node::create();
    panel->setAnchorPoint({0, 0});
    panel->setContentSize(size);
    // Made first to read the whole picture's rectangle, then reused as the top left piece.
    engine::Sprite* probe = engine::Sprite::create(kPanelPicture);
    const engine::Rect whole = probe->getTextureRect();
    // Capped at half of each side so that opposite corners meet instead of overlapping: a panel 50
    // wide and 200 high gets c = 25 and a middle column of zero width, which the loop skips.
    const float c = std::min({kCorner, size.width / 2, size.height / 2});
    // Columns and rows of the picture (its rows from the top) and of the panel (from the bottom).
    const float srcX[3] = {0, c, whole.size.width - c}, srcW[3] = {c, whole.size.width - 2 * c, c};
    const float srcY[3] = {0, c, whole.size.height - c}, srcH[3] = {c, whole.size.height - 2 * c, c};
    const float dstX[3] = {0, c, size.width - c}, dstW[3] = {c, size.width - 2 * c, c};
    const float dstY[3] = {size.height - c, c, 0}, dstH[3] = {c, size.height - 2 * c, c};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (dstW[col] <= 0 || dstH[row] <= 0) continue;
            engine::Sprite* piece = row == 0 && col == 0 ? probe : engine::Sprite::create(kPanelPicture);
            piece->setTextureRect(engine::Rect(whole.origin.x + srcX[col], whole.origin.y + srcY[row], srcW[col], srcH[row]));
            piece->setAnchorPoint({0, 0});
            piece->setPosition(dstX[col], dstY[row]);
            // With a picture 100 wide and c = 36, a panel 300 wide stretches the middle column
            // from 28 to 228, while the corners stay at scale 1.
            piece->setScaleX(dstW[col] / srcW[col]);
            piece->setScaleY(dstH[row] / srcH[row]);
            panel->addChild(piece);
        }
    }
    return panel;
}

engine::Label* makeText(engine::Node* parent, const std::string& words, const char* font, float size, engine::Vec2 at,
                        float anchorX, int outline) {
    engine::Label* label = engine::Label::createWithTTF(words, font, size);
    if (outline > 0) label->enableOutline(panel::kOutline, outline);
    label->setAnchorPoint({anchorX, 0.5f});
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

// A label 200 wide with room for 150 gets scale 0.75; one that fits is set back to 1, undoing an
// earlier shrink.
void fitWidth(engine::Label* label, float room) {
    const float width = label->getContentSize().width;
    const bool shrunk = width > room && width > 0;
    label->setScale(shrunk ? room / width : 1.0f);
    label->setSmoothScaling(shrunk);
}

}  // namespace backend
