// DrawSurface: see draw_surface.h.
#include "backend/common/draw_surface.h"

#include <SDL.h>

#include <cmath>

#include "backend/common/sdl_context.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/runner/director.h"

namespace backend {

DrawSurface::~DrawSurface() { destroy(); }

bool DrawSurface::makeOffscreen(engine::Size frame, engine::Size design, bool softwareOnly) {
    destroy();
    const int w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
    SDL_Renderer* sdl = nullptr;
    if (!softwareOnly) {
        ownWindow_ = SDL_CreateWindow("Lanehop", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (ownWindow_) sdl = createAcceleratedRenderer(ownWindow_);
        // SDL_RENDER_DRIVER=software gives SDL's software renderer on the
        // hidden window's own framebuffer, which the offscreen driver does
        // not draw into safely: the same renderer on a surface of ours does.
        if (sdl && !rendererIsAccelerated(sdl)) {
            engine::logInfo("headless", "SDL gave its software renderer: drawing into a surface of our own");
            SDL_DestroyRenderer(sdl);
            sdl = nullptr;
        }
    }
    if (!sdl) {
        if (ownWindow_) SDL_DestroyWindow(ownWindow_);
        ownWindow_ = nullptr;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) sdl = createSurfaceRenderer(surface_);
    }
    if (!sdl) return false;
    adopt(sdl, design);
    return true;
}

bool DrawSurface::makeOnWindow(SDL_Window* window, engine::Size design, std::string& error) {
    destroy();
    SDL_Renderer* sdl = createAcceleratedRenderer(window);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    adopt(sdl, design);
    return true;
}

void DrawSurface::adopt(SDL_Renderer* sdl, engine::Size design) {
    sdl_ = sdl;
    renderer_ = std::make_unique<engine::Renderer>(sdl_, design);
    director_.setRenderer(renderer_.get());
}

void DrawSurface::destroy() {
    if (renderer_) director_.setRenderer(nullptr);
    renderer_.reset();  // every texture lets go of its GPU copy first
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (ownWindow_) SDL_DestroyWindow(ownWindow_);
    if (surface_) SDL_FreeSurface(surface_);
    sdl_ = nullptr, ownWindow_ = nullptr, surface_ = nullptr;
}

}  // namespace backend
