// Geometry helpers that are too big to live inline in types.h.
#include "engine/base/types.h"

#include <algorithm>

namespace engine {

// Maps all four corners and returns the smallest upright rectangle around them, since rotation or
// a flip can make any corner the extreme one.
Rect transformRect(const Rect& r, const Affine& t) {
    const Vec2 corners[4] = {
        t.apply({r.minX(), r.minY()}),
        t.apply({r.maxX(), r.minY()}),
        t.apply({r.minX(), r.maxY()}),
        t.apply({r.maxX(), r.maxY()}),
    };
    // Seeded from a real corner, so the origin is not drawn into the bounds.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
