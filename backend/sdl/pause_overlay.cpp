// PauseOverlay: the frozen frame, dimmed, with "PAUSED".
#include "backend/sdl/pause_overlay.h"

#include <SDL.h>

#include "engine/render/font_renderer.h"
#include "engine/render/renderer.h"
#include "engine/runner/director.h"

namespace backend {
namespace {

constexpr engine::Color4B kDim(0, 0, 0, 150);
constexpr const char* kFont = "JKPolar.ttf";
constexpr float kWordSize = 96;

}  // namespace

void PauseOverlay::draw(engine::Renderer& renderer, bool dimmed) {
    engine::Director::get().drawFrame();  // what is on screen, advancing nothing
    if (dimmed) {
        engine::Size design = engine::Director::get().getVisibleSize();
        renderer.drawColorQuad(engine::Affine::identity(), design, kDim);
        if (!word_) {
            if (SDL_Surface* text = engine::renderText("PAUSED", kFont, kWordSize))
                word_ = engine::Texture::createWithSurface(text, "pause-overlay:PAUSED");
        }
        if (word_) {
            engine::Size size = word_->getContentSize();
            engine::Affine at = engine::Affine::identity();
            at.tx = (design.width - size.width) / 2;
            at.ty = (design.height - size.height) / 2;
            renderer.drawTexturedQuad(word_.get(), engine::Rect(0, 0, size.width, size.height), false, false, at, size,
                                      engine::Color4B(255, 255, 255, 255));
        }
    }
    renderer.flush();
}

}  // namespace backend
