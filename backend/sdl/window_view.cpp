// WindowView: the view placed in the window, and the surround drawn as two
// gradient quads beside it.
#include "backend/sdl/window_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace backend {
namespace {

constexpr SDL_Color kSurroundTop{70, 116, 232, 255};    // the game's backdrop sky
constexpr SDL_Color kSurroundBottom{43, 35, 80, 255};   // the pictures' outline

// One band from x0 to x1 the output's height, top colour to bottom colour.
void drawBand(SDL_Renderer* sdl, float x0, float x1, float high) {
    const SDL_Vertex corners[4] = {
        {{x0, 0}, kSurroundTop, {0, 0}},
        {{x1, 0}, kSurroundTop, {0, 0}},
        {{x1, high}, kSurroundBottom, {0, 0}},
        {{x0, high}, kSurroundBottom, {0, 0}},
    };
    const int indices[6] = {0, 1, 2, 2, 3, 0};
    SDL_RenderGeometry(sdl, nullptr, corners, 4, indices, 6);
}

}  // namespace

engine::Rect placeView(int outputWide, int outputHigh, engine::Size design) {
    const engine::Rect whole(0, 0, float(outputWide), float(outputHigh));
    if (outputWide <= outputHigh || design.width <= 0 || design.height <= 0) return whole;
    const float wide = std::min(float(outputWide), std::round(outputHigh * design.width / design.height));
    return engine::Rect(std::floor((outputWide - wide) / 2), 0, wide, float(outputHigh));
}

void drawSurround(SDL_Renderer* sdl, const engine::Rect& view) {
    int wide = 0, high = 0;
    if (SDL_GetRendererOutputSize(sdl, &wide, &high) != 0) return;
    SDL_RenderSetScale(sdl, 1, 1);
    SDL_RenderSetViewport(sdl, nullptr);
    if (view.minX() <= 0 && view.maxX() >= wide && view.minY() <= 0 && view.maxY() >= high) return;
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    if (view.minX() > 0) drawBand(sdl, 0, view.minX(), float(high));
    if (view.maxX() < wide) drawBand(sdl, view.maxX(), float(wide), float(high));
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
}

}  // namespace backend
