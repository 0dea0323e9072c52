// Reading back what the renderer drew: RGBA rows from the top, the alpha
// channel opaque (the screen is, whatever blending left in it); and
// handing the drawing to the GPU early, for work to overlap it.
//
// On SDL's OpenGL renderers the rows are read with glReadPixels straight
// into the caller's buffer -- on the desktop's in the window's own byte
// order, BGRA, a copy where RGBA would be a conversion in the driver -- and
// turned top-down, into RGBA and opaque there in one pass of our own (SDL's
// read takes a buffer of its own, then flips, then converts: three passes
// over the screen, and the alpha a fourth). Other renderers go through SDL.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;

namespace engine {

// A rectangle of the output in its pixels, origin top-left.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// That part of the output into rgba (sized to it: a buffer kept from read
// to read costs no allocation). False with one log line when the screen
// cannot be read.
bool readScreen(SDL_Renderer* sdl, std::vector<uint8_t>& rgba, const ScreenArea& area);

// Sends what SDL has queued to the GPU and, on OpenGL, starts it drawing
// (glFlush: Mesa's software rasteriser then draws on its own threads)
// without waiting for it.
void submitDrawing(SDL_Renderer* sdl);

// Whether SDL's desktop OpenGL renderer draws (not its ES 2 one, nor a
// software one).
bool drawsWithDesktopGL(SDL_Renderer* sdl);

}  // namespace engine
