// GLContextAttrs: the drawing surface's bits per channel, depth and stencil,
// which the app names before the host makes the surface.
#pragma once

namespace engine {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

}  // namespace engine
