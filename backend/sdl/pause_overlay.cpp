// PauseOverlay: the frozen frame, dimmed, with "PAUSED".
#include "backend/sdl/pause_overlay.h"

#include <SDL.h>

#include "engine/render/font_renderer.h"
#include "engine/render/renderer.h"
#include "engine/runner/director.h"

namespace engine {
namespace {

constexpr Color4B kDim(0, 0, 0, 150);
constexpr const char* kFont = "JKPolar.ttf";
constexpr float kWordSize = 96;

}  // namespace

void PauseOverlay::draw(Renderer& renderer, bool dimmed) {
    Director::get().drawFrame();  // what is on screen, advancing nothing
    if (dimmed) {
        Size design = Director::get().getVisibleSize();
        renderer.drawColorQuad(Affine::identity(), design, kDim);
        if (!word_) {
            if (SDL_Surface* text = renderText("PAUSED", kFont, kWordSize))
                word_ = Texture::createWithSurface(text, "pause-overlay:PAUSED");
        }
        if (word_) {
            Size size = word_->getContentSize();
            Affine at = Affine::identity();
            at.tx = (design.width - size.width) / 2;
            at.ty = (design.height - size.height) / 2;
            renderer.drawTexturedQuad(word_.get(), Rect(0, 0, size.width, size.height), false, false, at, size,
                                      Color4B(255, 255, 255, 255));
        }
    }
    renderer.flush();
}

}  // namespace engine
