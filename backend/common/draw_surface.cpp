// DrawSurface: see draw_surface.h.
#include "backend/common/draw_surface.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "backend/common/sdl_context.h"
#include "engine/base/log.h"
#include "engine/render/draw_log.h"
#include "engine/render/renderer.h"
#include "engine/runner/director.h"

namespace backend {
namespace {

// The draw log LANEHOP_DRAW_LOG asks for, opened; null when none is asked
// for, or it cannot be had (one line says why).
std::unique_ptr<engine::DrawLog> drawLogAskedFor() {
    const char* asked = std::getenv("LANEHOP_DRAW_LOG");
    if (!asked || !asked[0]) return nullptr;
    uint64_t first = 0, count = 0;
    std::string folder, error;
    if (!engine::DrawLog::parse(asked, first, count, folder)) {
        engine::logError("render", "LANEHOP_DRAW_LOG=%s: expected FIRST:COUNT:FOLDER; no draw log", asked);
        return nullptr;
    }
    auto log = std::make_unique<engine::DrawLog>(folder, first, count);
    if (log->open(error)) return log;
    engine::logError("render", "no draw log: %s", error.c_str());
    return nullptr;
}

}  // namespace

DrawSurface::DrawSurface(engine::Director& director) : director_(director) {}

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
    if (!drawLog_) drawLog_ = drawLogAskedFor();
    renderer_->setDrawLog(drawLog_.get());
    const char* everyQuad = std::getenv("LANEHOP_DRAW_EVERY_QUAD");
    if (everyQuad && std::strcmp(everyQuad, "1") == 0) renderer_->setSkipsCovered(false);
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
