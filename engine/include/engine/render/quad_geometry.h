// Quad geometry for the renderer's frame pass: whether a quad lies inside
// another (for skipping what an opaque picture drawn later covers), and how
// much of the screen a quad covers (for the pixel counters).
//
// A quad is four corners in drawing order around its edge, either way round;
// quads here are parallelograms (affine images of rectangles), so convex.
#pragma once

#include "engine/base/types.h"

namespace engine {

struct QuadCorners {
    Vec2 p[4];
};

// Whether every point of `inner` lies inside `outer` (edges count as inside,
// within a small tolerance). A degenerate `outer` contains nothing.
bool quadContains(const QuadCorners& outer, const QuadCorners& inner);

// The area of the quad's part inside the rectangle (0, 0)..(width, height).
float visibleArea(const QuadCorners& quad, float width, float height);

}  // namespace engine
