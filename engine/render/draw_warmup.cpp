// Draw warm-up: one tiny triangle in each state of the renderer's draws,
// made the way the renderer makes them (SDL_RenderGeometryRaw, int
// indices, per-vertex colour), so the shaders compiled are the very ones.
#include "engine/render/draw_warmup.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Pictures on atlas pages have power-of-two sides; pictures of their own,
// labels and screen captures do not.
constexpr int kPowerOfTwoSide = 4;
constexpr int kOtherSide = 3;

// One pixel's worth of triangle at the top-left corner.
void drawOnePixel(SDL_Renderer* renderer, SDL_Texture* texture) {
    const float xy[] = {0, 0, 1, 0, 0, 1};
    const float uv[] = {0, 0, 1, 0, 0, 1};
    const SDL_Color colors[] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    const int indices[] = {0, 1, 2};
    const int stride = 2 * sizeof(float);
    SDL_RenderGeometryRaw(renderer, texture, xy, stride, colors, sizeof(SDL_Color), texture ? uv : nullptr, stride, 3,
                          indices, 3, sizeof(int));
}

SDL_Texture* makeTexture(SDL_Renderer* renderer, int side) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, side, side);
    if (!texture) return nullptr;
    std::vector<uint32_t> white(size_t(side) * side, 0xffffffffu);
    SDL_UpdateTexture(texture, nullptr, white.data(), side * 4);
    return texture;
}

}  // namespace

void warmUpDrawing(SDL_Renderer* renderer) {
    if (!renderer) return;
    const SDL_BlendMode blends[] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE};
    for (SDL_BlendMode blend : blends) {
        SDL_SetRenderDrawBlendMode(renderer, blend);
        drawOnePixel(renderer, nullptr);
    }
    for (int side : {kPowerOfTwoSide, kOtherSide}) {
        SDL_Texture* texture = makeTexture(renderer, side);
        if (!texture) continue;
        for (SDL_ScaleMode filter : {SDL_ScaleModeLinear, SDL_ScaleModeNearest}) {
            SDL_SetTextureScaleMode(texture, filter);
            for (SDL_BlendMode blend : blends) {
                SDL_SetTextureBlendMode(texture, blend);
                drawOnePixel(renderer, texture);
            }
            // The queued draws run now, compiling as they go: the filter is
            // set on the texture at once, so queued past the next change
            // they would all run with the last filter.
            SDL_RenderFlush(renderer);
        }
        SDL_DestroyTexture(texture);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderFlush(renderer);
}

}  // namespace engine
