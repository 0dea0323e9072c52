// SDL set-up shared by the window and the headless runner.
#include "backend/common/sdl_context.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/font_renderer.h"

namespace backend {

// Brings SDL up and down and makes or questions its renderers. startSDLVideo() must succeed before
// a renderer is made, and stopSDLVideo() comes last. The driver hint is set before SDL_Init
// because the driver is chosen there.
bool startSDLVideo(bool offscreenByDefault) {
    if (offscreenByDefault && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        engine::logError("sdl", "cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    // IMG_Init returns a mask of the formats that are ready, so the PNG bit alone is tested.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) engine::logError("sdl", "cannot start SDL_image PNG: %s", IMG_GetError());
    return true;
}

void stopSDLVideo() {
    // Fonts go first, while SDL is still running.
    engine::closeFonts();
    IMG_Quit();
    SDL_Quit();
}

SDL_Renderer* createAcceleratedRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) engine::logInfo("sdl", "no accelerated renderer (%s): using SDL's software renderer", SDL_GetError());
    return renderer;
}

SDL_Renderer* createSurfaceRenderer(SDL_Surface* surface) {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) engine::logError("sdl", "cannot make a software renderer: %s", SDL_GetError());
    return renderer;
}

bool rendererIsAccelerated(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // A null renderer or a failed query counts as not accelerated.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return false;
    return (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

bool rendererUsesGL(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return false;
    // Comparing six letters accepts "opengl" as well as "opengles2".
    return std::strncmp(info.name, "opengl", 6) == 0;
}

}  // namespace backend
