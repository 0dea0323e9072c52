// WindowView: where the game's view lies in the window, and the window
// around it.
//
// A window that is taller than wide (or square) is the view, whole: the
// game stretches its design over it by exact fit, as over a phone's screen.
// A landscape window -- a desktop window, full screen on a landscape
// monitor -- is no phone: its view is a portrait rectangle of the design's
// proportions, as tall as the window, in the middle (the browser's page
// does the same with its canvas), and the rest of the window is the
// platform's, filled in the game's colours.
#pragma once

#include "engine/base/types.h"

struct SDL_Renderer;

namespace backend {

// The view's rectangle on an output of that many pixels, origin top-left.
engine::Rect placeView(int outputWide, int outputHigh, engine::Size design);

// Fills what the view leaves of the output: the game's sky blue at the top
// darkening to its outline's blue-violet at the bottom. Nothing when the
// view covers the output. Leaves SDL's scale and viewport at the output's.
void drawSurround(SDL_Renderer* sdl, const engine::Rect& view);

}  // namespace backend
