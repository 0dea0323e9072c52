// Quad geometry: containment by edge signs, visible area by clipping the quad
// to the screen (Sutherland-Hodgman) and the shoelace formula.
#include "engine/render/quad_geometry.h"

#include <cmath>

namespace engine {
namespace {

// Corners closer than this to an edge count as on it (design points).
constexpr float kEdgeTolerance = 0.01f;
// A polygon clipped by four edges has at most four corners more.
constexpr int kMaxClipped = kMostPolygonCorners + 4;

float cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

float signedArea(const Vec2* p, int n) {
    float twice = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// Keeps the part of the polygon where side(p) >= 0; side is linear along an edge.
template <class Side>
int clipBy(const Vec2* in, int n, Vec2* out, Side side) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2& a = in[i];
        const Vec2& b = in[(i + 1) % n];
        float sa = side(a), sb = side(b);
        if (sa >= 0) out[m++] = a;
        if ((sa >= 0) != (sb >= 0)) out[m++] = a + (b - a) * (sa / (sa - sb));
    }
    return m;
}

}  // namespace

bool quadContains(const QuadCorners& outer, const QuadCorners& inner) {
    float orientation = signedArea(outer.p, 4);
    if (std::fabs(orientation) < kEdgeTolerance) return false;
    float sign = orientation > 0 ? 1.0f : -1.0f;
    for (int e = 0; e < 4; ++e) {
        Vec2 a = outer.p[e], b = outer.p[(e + 1) % 4];
        float length = std::hypot(b.x - a.x, b.y - a.y);
        for (const Vec2& p : inner.p)
            if (sign * cross(a, b, p) < -kEdgeTolerance * length) return false;
    }
    return true;
}

float visibleArea(const QuadCorners& quad, float width, float height) {
    Polygon polygon;
    polygon.n = 4;
    for (int i = 0; i < 4; ++i) polygon.p[i] = quad.p[i];
    return visibleArea(polygon, width, height);
}

float polygonArea(const Polygon& polygon) { return polygon.n < 3 ? 0 : std::fabs(signedArea(polygon.p, polygon.n)); }

// Edge by edge of the hole: what lies outside this edge is a part; what
// lies inside goes on to the next edge (and, after the last, is the hole's).
int cutOut(const Polygon& polygon, const QuadCorners& hole, Polygon out[4]) {
    const float orientation = signedArea(hole.p, 4);
    if (std::fabs(orientation) < kEdgeTolerance) return -1;
    const float sign = orientation > 0 ? 1.0f : -1.0f;
    Vec2 rest[kMaxClipped], next[kMaxClipped], outside[kMaxClipped];
    int n = polygon.n;
    for (int i = 0; i < n; ++i) rest[i] = polygon.p[i];
    int parts = 0;
    for (int e = 0; e < 4 && n >= 3; ++e) {
        const Vec2 a = hole.p[e], b = hole.p[(e + 1) % 4];
        // The same distances, negated, for both sides: the corners made on
        // the edge come out the same for the part and for the rest.
        const int m = clipBy(rest, n, outside, [&](Vec2 p) { return -sign * cross(a, b, p); });
        if (m >= 3 && std::fabs(signedArea(outside, m)) > kEdgeTolerance) {
            if (m > kMostPolygonCorners) return -1;
            out[parts].n = m;
            for (int i = 0; i < m; ++i) out[parts].p[i] = outside[i];
            ++parts;
        }
        n = clipBy(rest, n, next, [&](Vec2 p) { return sign * cross(a, b, p); });
        if (n > kMostPolygonCorners) return -1;
        for (int i = 0; i < n; ++i) rest[i] = next[i];
    }
    return parts;
}

float visibleArea(const Polygon& polygon, float width, float height) {
    Vec2 a[kMaxClipped], b[kMaxClipped];
    int n = polygon.n;
    for (int i = 0; i < n; ++i) a[i] = polygon.p[i];
    n = clipBy(a, n, b, [](Vec2 p) { return p.x; });
    n = clipBy(b, n, a, [width](Vec2 p) { return width - p.x; });
    n = clipBy(a, n, b, [](Vec2 p) { return p.y; });
    n = clipBy(b, n, a, [height](Vec2 p) { return height - p.y; });
    return n < 3 ? 0 : std::fabs(signedArea(a, n));
}

}  // namespace engine
