// SDL set-up shared by the window and the headless runner: starting and
// stopping SDL's video with SDL_image, and making a renderer (accelerated
// first, SDL's software renderer when no GL can be had).
#pragma once

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace backend {

// SDL video, timer and events, and SDL_image's PNG support. With
// offscreenByDefault, SDL's offscreen video driver is used unless
// SDL_VIDEODRIVER names another. False (and one log line) on failure.
bool startSDLVideo(bool offscreenByDefault);
// Closes SDL_ttf's fonts, SDL_image and SDL.
void stopSDLVideo();

// The window's accelerated renderer (OpenGL; on a machine without a GPU,
// Mesa's llvmpipe), or null.
SDL_Renderer* createAcceleratedRenderer(SDL_Window* window);
// SDL's software renderer drawing into `surface` (which the caller keeps).
SDL_Renderer* createSurfaceRenderer(SDL_Surface* surface);
// Whether the renderer is one of the GPU's (SDL_RENDER_DRIVER=software
// makes even the "accelerated" one SDL's software renderer).
bool rendererIsAccelerated(SDL_Renderer* renderer);
// Whether the renderer draws through OpenGL.
bool rendererUsesGL(SDL_Renderer* renderer);

}  // namespace backend
