// StatsOverlay: the statistics display, a corner box over the picture with
// the frame time (last, worst of the last second), the main thread's work,
// draw calls, quads, pixels blended and resident memory (see FrameStats).
#pragma once

#include <cstdint>

#include "engine/base/ref.h"
#include "engine/render/texture.h"
#include "engine/runner/frame_stats.h"

namespace engine {
class Renderer;
}

namespace backend {

class StatsOverlay {
public:
    // Draws the box over what is drawn (the caller presents). The text is
    // made again a few times a second, not every frame, so it stays readable
    // and cheap.
    void draw(engine::Renderer& renderer, const engine::FrameRecord& record);

private:
    engine::RefPtr<engine::Texture> text_;
    uint64_t madeAt_ = 0;
};

}  // namespace backend
