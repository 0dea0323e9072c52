// PauseOverlay: the frozen frame, dimmed, with the game's panel over it.
#include "backend/sdl/pause_overlay.h"

#include "backend/common/panel_art.h"
#include "engine/render/renderer.h"
#include "engine/runner/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"

namespace backend {
namespace {

// Paints the paused picture over the director's current frame: the dimmed case adds a node tree of
// shade, panel and two labels, which is built on the first such draw and kept until reset().
const engine::Size kPanel(470, 300);

}  // namespace

void PauseOverlay::draw(engine::Director& director, engine::Renderer& renderer, bool dimmed, const std::string& hint) {
    director.drawFrame();  // what is on screen, advancing nothing
    if (dimmed) {
        makePanel(director.getVisibleSize());
        // The label is set and fitted again only when the words change, since a paused window may
        // be redrawn many times.
        if (hint_->getString() != hint) {
            hint_->setString(hint);
            fitWidth(hint_, kPanel.width - 50);
        }
        engine::drawTree(renderer, root_.get());
    }
    renderer.flush();
}

void PauseOverlay::makePanel(engine::Size design) {
    // The tree keeps the design size of its first use; a later size counts only after reset().
    if (root_) return;
    root_ = engine::Node::create();
    root_->addChild(engine::LayerColor::create(panel::kShade, design.width, design.height));
    engine::Node* box = backend::makePanel(kPanel);
    box->setPosition((design.width - kPanel.width) / 2, (design.height - kPanel.height) / 2);
    root_->addChild(box);
    makeText(box, "PAUSED", panel::kTitleFont, 96, {kPanel.width / 2, kPanel.height * 0.6f}, 0.5f, 4)
        ->setColor(panel::kYellow);
    hint_ = makeText(box, "", panel::kTitleFont, 38, {kPanel.width / 2, kPanel.height * 0.24f}, 0.5f, 2);
    hint_->setColor(panel::kCream);
}

// hint_ points into the tree that root_ holds, so both are cleared together.
void PauseOverlay::reset() {
    root_ = nullptr;
    hint_ = nullptr;
}

}  // namespace backend
