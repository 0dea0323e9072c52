// DrawSurface: what a host draws on. An SDL renderer -- on the host's
// window, or headless on a hidden offscreen window, else on a plain surface
// with SDL's software renderer when no GL can be had -- and the engine's
// Renderer over it, handed to the director for as long as the surface lives.
//
// For the benchmarks and the tests of the look: LANEHOP_DRAW_LOG=
// FIRST:COUNT:FOLDER records the quads of those frames (see
// engine/render/draw_log.h); LANEHOP_DRAW_EVERY_QUAD=1 draws every quad
// whole, also what covers hide (see engine/render/renderer.h).
#pragma once

#include <memory>
#include <string>

#include "engine/base/types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {
class Director;
class DrawLog;
class Renderer;
}

namespace backend {

class DrawSurface {
public:
    explicit DrawSurface(engine::Director& director);
    ~DrawSurface();  // destroy()
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    // Headless: `frame` pixels on a hidden offscreen window through GL
    // (unless softwareOnly), else on a surface of our own. False when
    // neither can be had.
    bool makeOffscreen(engine::Size frame, engine::Size design, bool softwareOnly);
    // On the host's own window (which it keeps): GL, else SDL's software
    // renderer. False, with one line in `error`, when neither can be had.
    bool makeOnWindow(SDL_Window* window, engine::Size design, std::string& error);
    // The director lets go of the renderer, every texture of its GPU copy,
    // then the SDL renderer, the offscreen window or surface go.
    void destroy();

    SDL_Renderer* sdl() const { return sdl_; }
    engine::Renderer* renderer() const { return renderer_.get(); }

private:
    void adopt(SDL_Renderer* sdl, engine::Size design);

    engine::Director& director_;
    SDL_Window* ownWindow_ = nullptr;  // the offscreen one
    SDL_Surface* surface_ = nullptr;   // the software renderer's target
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::DrawLog> drawLog_;
};

}  // namespace backend
