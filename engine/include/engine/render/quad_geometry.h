// Quad geometry for the renderer's frame pass: whether a quad lies inside
// another (for skipping what an opaque picture drawn later covers), the
// parts of a quad outside another (for drawing only what shows of a picture
// partly covered), and how much of the screen a quad covers (for the pixel
// counters).
//
// A quad is four corners in drawing order around its edge, either way round;
// quads here are parallelograms (affine images of rectangles), so convex.
#pragma once

#include "engine/base/types.h"

namespace engine {

struct QuadCorners {
    Vec2 p[4];
};

// A convex polygon: a quad, or a part of one left by cuts.
constexpr int kMostPolygonCorners = 16;
struct Polygon {
    int n = 0;
    Vec2 p[kMostPolygonCorners];
};

// Whether every point of `inner` lies inside `outer` (edges count as inside,
// within a small tolerance). A degenerate `outer` contains nothing.
bool quadContains(const QuadCorners& outer, const QuadCorners& inner);

// The area of the quad's part inside the rectangle (0, 0)..(width, height).
float visibleArea(const QuadCorners& quad, float width, float height);
float visibleArea(const Polygon& polygon, float width, float height);
float polygonArea(const Polygon& polygon);

// The parts of `polygon` outside the convex quad `hole`: up to four convex
// polygons, which meet edge to edge (their shared corners are the same
// numbers, so drawn they leave no seam). Returns how many; -1 when a part
// would have more corners than a Polygon holds (then nothing is cut).
int cutOut(const Polygon& polygon, const QuadCorners& hole, Polygon out[4]);

}  // namespace engine
