// Draw warm-up: Mesa's software rasteriser (llvmpipe, what the window and
// the headless runner draw with on machines without a GPU) compiles
// shader code the first time it draws in a state it has not met: plain
// colour or a texture, blended or not, the texture sampled linearly or by
// the nearest pixel, its sides powers of two or not. The first colour and
// the first texture cost 5 to 10 ms each, every other state a little; a
// frame that meets them late (the first fade, the first atlas page) pays.
//
// warmUpDrawing draws one pixel in every state the renderer uses, lets the
// driver run those draws at once, and clears the screen again: a host calls
// it before its first frame, whose own clear hides what is left anyway.
#pragma once

struct SDL_Renderer;

namespace engine {

void warmUpDrawing(SDL_Renderer* renderer);

}  // namespace engine
