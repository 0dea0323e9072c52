// PauseOverlay: the picture of a paused game -- the screen drawn as it
// stands (no frame runs), dimmed, with the word "PAUSED" across it.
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
    engine::RefPtr<engine::Texture> word_;  // "PAUSED", made on first use
};

}  // namespace backend
