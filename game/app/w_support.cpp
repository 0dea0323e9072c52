/*
 * Turns a run of numbered picture files into an animation that plays once.
 */
#include "app/w_support.h"

#include <cstdio>
#include <vector>

#include "engine/scene/sprite_frame.h"

namespace lanehop {

engine::Animate* WSupport::createAnimateFrom(const std::string& pattern, int first, int last, float delay) {
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    // Both ends count: 1 to 6 gives six frames, and first above last gives none.
    for (int i = first; i <= last; ++i) {
        char file[256];
        std::snprintf(file, sizeof file, pattern.c_str(), i);
        frames.emplace_back(engine::SpriteFrame::create(file));  // the whole picture
    }
    return engine::Animate::create(engine::Animation::create(std::move(frames), delay, 1));
}

}  // namespace lanehop
