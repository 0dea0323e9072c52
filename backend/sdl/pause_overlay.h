// PauseOverlay: the picture of a paused game -- the screen drawn as it
// stands (no frame runs), dimmed, with a panel across it that says "PAUSED"
// and, under it, how to go on ("P or Esc to go on").
#pragma once

#include "engine/base/ref.h"
#include "engine/render/texture.h"

namespace engine {
class Renderer;
}

namespace backend {

class PauseOverlay {
public:
    // Draws the screen, and over it the dimming and the word when `dimmed`.
    // The caller presents the picture.
    void draw(engine::Renderer& renderer, bool dimmed);

private:
    void makeTexts();  // on first use
    engine::RefPtr<engine::Texture> word_;  // "PAUSED"
    engine::RefPtr<engine::Texture> hint_;  // "P or Esc to go on"
};

}  // namespace backend
