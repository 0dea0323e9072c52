// StatsOverlay: the numbers as text in the top-left corner, on a dark box.
#include "backend/sdl/stats_overlay.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/render/font_renderer.h"
#include "engine/render/renderer.h"

namespace backend {
namespace {

// Turns a frame record into a block of text, keeps it as a texture and draws it over a dark box in
// the top-left corner. Between two renderings the numbers shown are those of an older record,
// while the box is drawn anew on each call and sized from the texture.
constexpr const char* kFont = "JKPolar.ttf";
constexpr float kTextSize = 22;
constexpr uint64_t kFramesPerText = 15;
constexpr float kMargin = 8;
constexpr engine::Color4B kBox(0, 0, 0, 170), kText(255, 255, 255, 255);

std::string describe(const engine::FrameRecord& r) {
    const engine::RenderStats& s = r.render;
    char text[320];
    std::snprintf(text, sizeof text,
                  "frame %.1f ms (worst %.1f)\nwork %.1f ms\ncalls %d  quads %d of %d\nblended %.2f screens\n"
                  "memory %.0f MiB",
                  r.frameMs, r.worstMs, r.workMs, s.drawCalls, s.drawn(), s.quads, s.blendedScreens(), r.residentMiB);
    return text;
}

engine::Affine at(float x, float y) {
    engine::Affine t = engine::Affine::identity();
    t.tx = x, t.ty = y;
    return t;
}

}  // namespace

void StatsOverlay::draw(engine::Renderer& renderer, const engine::FrameRecord& record) {
    // Text made at frame 30 is replaced at frame 45. A frame number below madeAt_ means the count
    // started again, and without that test the old text would stay until the count caught up.
    if (!text_ || record.frame >= madeAt_ + kFramesPerText || record.frame < madeAt_) {
        if (SDL_Surface* surface = engine::renderText(describe(record), kFont, kTextSize))
            text_ = engine::Texture::createWithSurface(surface, "stats-overlay");
        madeAt_ = record.frame;
    }
    if (!text_) return;
    engine::Size size = text_->getContentSize();
    engine::Size design = renderer.getDesignSize();
    engine::Size box(size.width + 2 * kMargin, size.height + 2 * kMargin);
    // With y upwards, a box 116 high on a design 1136 high starts at 1020 and its text at 1028.
    renderer.drawColorQuad(at(0, design.height - box.height), box, kBox);
    renderer.drawTexturedQuad(text_.get(), engine::Rect(0, 0, size.width, size.height), false, false,
                              at(kMargin, design.height - box.height + kMargin), size, kText);
    renderer.flush();
}

}  // namespace backend
