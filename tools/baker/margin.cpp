// Margins: draw with room around, measure the ink, draw again scaled if needed.
#include "margin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace baker {

namespace {

thread_local double drawnPixelsPerPoint = 1.0;

constexpr int kInkAlpha = 8;  // of 255: fainter than this is not ink

struct Ink {
  int minX, minY, maxX, maxY;  // inclusive; minX > maxX when there is none
};

Ink inkOf(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  Ink ink{w, h, -1, -1};
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      if ((row[x] >> 24) <= kInkAlpha) continue;
      ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
    }
  }
  return ink;
}

// w x h points at (sx, sy) pixels a point.
cairo_surface_t* draw(const Picture& p, int w, int h, double offset, double scale, double sx = 1, double sy = 1) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::lround(w * sx)), int(std::lround(h * sy)));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, sx, sy);
  cairo_translate(cr, offset + p.width / 2.0, offset + p.height / 2.0);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -p.width / 2.0, -p.height / 2.0);
  drawnPixelsPerPoint = std::max(sx, sy);
  p.draw(cr);
  drawnPixelsPerPoint = 1.0;
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

// The largest scale (at most 1) about the centre that keeps the ink, as
// drawn with `room` around the picture, inside the margin.
double fittingScale(const Picture& p, const Ink& ink, double room) {
  const double cx = room + p.width / 2.0, cy = room + p.height / 2.0;
  const double halfW = p.width / 2.0 - kBorderMargin, halfH = p.height / 2.0 - kBorderMargin;
  double scale = 1.0;
  for (double reach : {cx - ink.minX, ink.maxX + 1 - cx}) {
    if (reach > halfW) scale = std::min(scale, halfW / reach);
  }
  for (double reach : {cy - ink.minY, ink.maxY + 1 - cy}) {
    if (reach > halfH) scale = std::min(scale, halfH / reach);
  }
  return scale;
}

// A turned picture's first and last rows, cleared.
void clearLongEdges(cairo_surface_t* s) {
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_rectangle(cr, 0, 0, w, 1);
  cairo_rectangle(cr, 0, h - 1, w, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
}

}  // namespace

double pixelsPerPoint() { return drawnPixelsPerPoint; }

cairo_surface_t* renderPicture(const Picture& p, double pixelsPerPoint) {
  // Each axis gets exactly its rounded pixels: round(points x scale).
  const double sx = std::lround(p.width * pixelsPerPoint) / double(p.width);
  const double sy = std::lround(p.height * pixelsPerPoint) / double(p.height);
  if (p.edgeToEdge) {
    cairo_surface_t* s = draw(p, p.width, p.height, 0, 1.0, sx, sy);
    if (p.turned) clearLongEdges(s);
    return s;
  }
  const int room = std::max(p.width, p.height) / 4 + 8;
  cairo_surface_t* roomy = draw(p, p.width + 2 * room, p.height + 2 * room, room, 1.0);
  const Ink ink = inkOf(roomy);
  cairo_surface_destroy(roomy);
  const double scale = ink.maxX < ink.minX ? 1.0 : fittingScale(p, ink, room);
  return draw(p, p.width, p.height, 0, scale, sx, sy);
}

}  // namespace baker
