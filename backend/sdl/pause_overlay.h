// PauseOverlay: the picture of a paused game -- the screen drawn as it
// stands (no frame runs) and, when the player paused it, dimmed under the
// game's panel saying "PAUSED" and, under it, how to go on.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {
class Director;
class Label;
class Renderer;
}

namespace backend {

class PauseOverlay {
public:
    // Draws the screen, and over it the dimming and the panel with `hint`
    // when `dimmed`. The caller presents the picture.
    void draw(engine::Director& director, engine::Renderer& renderer, bool dimmed, const std::string& hint);
    // Lets go of the panel's nodes (before the engine goes).
    void reset();

private:
    void makePanel(engine::Size design);  // on first use
    engine::RefPtr<engine::Node> root_;
    engine::Label* hint_ = nullptr;
};

}  // namespace backend
