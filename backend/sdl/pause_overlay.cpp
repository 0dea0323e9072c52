// PauseOverlay: the frozen frame, dimmed, with a panel that says "PAUSED"
// and how to go on.
#include "backend/sdl/pause_overlay.h"

#include <SDL.h>

#include "engine/render/font_renderer.h"
#include "engine/render/renderer.h"
#include "engine/runner/director.h"

namespace backend {
namespace {

// Repaints the current frame and, when dimmed, stacks quads over it from back to front: dimming,
// panel edge, face, band, then the two texts. Positions are design points with y growing upwards,
// and each quad is placed by its lower-left corner. The texts are rendered on the first dimmed
// draw and their textures kept for later ones, so an undimmed draw needs neither.
constexpr engine::Color4B kDim(0, 0, 0, 150);
constexpr engine::Color4B kPanelEdge(43, 35, 80, 255);  // the pictures' outline colour
constexpr engine::Color4B kPanelFace(98, 72, 178, 240);
constexpr engine::Color4B kPanelBand(120, 94, 204, 240);  // the lit top of the panel
constexpr engine::Color4B kWordColour(255, 214, 40, 255);
constexpr engine::Color4B kWhite(255, 255, 255, 255);
constexpr engine::Size kPanel(470, 300);
constexpr float kEdge = 6;
constexpr const char* kFont = "JKPolar.ttf";
constexpr float kWordSize = 96, kHintSize = 38;
constexpr int kWordOutline = 4;

engine::Affine at(float x, float y) {
    engine::Affine a = engine::Affine::identity();
    a.tx = x;
    a.ty = y;
    return a;
}

// A text picture drawn with its centre at (x, y).
void drawCentred(engine::Renderer& renderer, engine::Texture* text, float x, float y, engine::Color4B colour) {
    // A text that could not be rendered is null here; the panel then appears without it.
    if (!text) return;
    const engine::Size size = text->getContentSize();
    renderer.drawTexturedQuad(text, engine::Rect(0, 0, size.width, size.height), false, false,
                              at(x - size.width / 2, y - size.height / 2), size, colour);
}

}  // namespace

void PauseOverlay::draw(engine::Renderer& renderer, bool dimmed) {
    engine::Director::get().drawFrame();  // what is on screen, advancing nothing
    if (dimmed) {
        const engine::Size design = engine::Director::get().getVisibleSize();
        renderer.drawColorQuad(engine::Affine::identity(), design, kDim);
        makeTexts();
        const float left = (design.width - kPanel.width) / 2, bottom = (design.height - kPanel.height) / 2;
        // The edge is a larger quad under the face: 482 by 312 behind 470 by 300 leaves a border
        // of 6 points on each side.
        renderer.drawColorQuad(at(left - kEdge, bottom - kEdge),
                               engine::Size(kPanel.width + 2 * kEdge, kPanel.height + 2 * kEdge), kPanelEdge);
        renderer.drawColorQuad(at(left, bottom), kPanel, kPanelFace);
        // The band covers heights 186 to 300 of the panel, and the word is centred on its lower
        // border, at 186.
        renderer.drawColorQuad(at(left, bottom + kPanel.height * 0.62f), engine::Size(kPanel.width, kPanel.height * 0.38f),
                               kPanelBand);
        drawCentred(renderer, word_.get(), design.width / 2, bottom + kPanel.height * 0.62f, kWordColour);
        drawCentred(renderer, hint_.get(), design.width / 2, bottom + kPanel.height * 0.22f, kWhite);
    }
    renderer.flush();
}

void PauseOverlay::makeTexts() {
    // Each text is tested by itself, so one that failed is tried again on the next dimmed draw.
    if (!word_) {
        if (SDL_Surface* text = engine::renderOutlinedText("PAUSED", kFont, kWordSize, kWordOutline, kPanelEdge))
            word_ = engine::Texture::createWithSurface(text, "pause-overlay:PAUSED");
    }
    if (!hint_) {
        if (SDL_Surface* text = engine::renderText("P or Esc to go on", kFont, kHintSize))
            hint_ = engine::Texture::createWithSurface(text, "pause-overlay:hint");
    }
}

}  // namespace backend
