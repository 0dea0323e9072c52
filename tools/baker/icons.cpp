// Button glyphs: see icons.h.
#include "icons.h"

#include <cmath>

#include "draw.h"

namespace baker {

namespace {
// Paints each glyph around (cx, cy) from shares of `size`, while the outline width mostly comes
// from this constant, so large and small glyphs keep a matching edge. The trophy and the cart are
// laid out on a 100-unit grid under a scaled cairo context and divide the constant by that scale
// to undo it; the others give their sizes in the caller's units. No glyph depends on another.
constexpr double kGlyphLine = 4;
}

void gearGlyph(cairo_t* cr, double cx, double cy, double size, Colour c) {
  const double r = size * 0.42;
  cairo_new_path(cr);
  for (int i = 0; i < 16; ++i) {
    // Sixteen steps of 22.5 degrees alternate between the tip and the valley radius, giving eight
    // teeth; with size 100 these are 42 and about 32.8.
    const double a = i * M_PI / 8, rr = (i % 2) ? r * 0.78 : r;
    cairo_line_to(cr, cx + rr * std::cos(a - 0.12), cy + rr * std::sin(a - 0.12));
    cairo_line_to(cr, cx + rr * std::cos(a + 0.12), cy + rr * std::sin(a + 0.12));
  }
  cairo_close_path(cr);
  circlePath(cr, cx, cy, r * 0.35);
  // Even-odd leaves the area inside both the teeth and the circle unfilled, which makes the hole;
  // the default rule is put back afterwards because the setting stays in the context.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  paintShape(cr, c, kGlyphLine);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void trophyGlyph(cairo_t* cr, double cx, double cy, double size, Colour c) {
  const double s = size / 100;
  cairo_save(cr);
  // Puts grid point (50, 50) on the centre: for size 50 the scale is 0.5 and the shift 25 points.
  cairo_translate(cr, cx - 50 * s, cy - 50 * s);
  cairo_scale(cr, s, s);
  cairo_new_path(cr);
  cairo_arc(cr, 22, 34, 14, M_PI * 0.5, M_PI * 1.5);
  // No new sub-path is begun, so cairo joins the two handles with a line at y 20, and the cup is
  // then painted over it.
  cairo_arc(cr, 78, 34, 14, -M_PI * 0.5, M_PI * 0.5);
  setColour(cr, pal::outline);
  // Stroking the same path at 14 and then at 6 leaves a rim of 4 grid units on each side.
  cairo_set_line_width(cr, 14);
  cairo_stroke_preserve(cr);
  setColour(cr, c);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, 24, 12);
  cairo_line_to(cr, 76, 12);
  cairo_curve_to(cr, 76, 50, 64, 62, 50, 64);
  cairo_curve_to(cr, 36, 62, 24, 50, 24, 12);
  cairo_close_path(cr);
  roundedRect(cr, 44, 62, 12, 16, 2);
  roundedRect(cr, 30, 76, 40, 12, 4);
  paintShape(cr, c, kGlyphLine / s);
  cairo_restore(cr);
}

void cartGlyph(cairo_t* cr, double cx, double cy, double size, Colour c) {
  const double s = size / 100;
  cairo_save(cr);
  cairo_translate(cr, cx - 50 * s, cy - 50 * s);
  cairo_scale(cr, s, s);
  polygonPath(cr, {{22, 28}, {86, 28}, {76, 62}, {32, 62}});
  paintShape(cr, c, kGlyphLine / s);
  paintLimb(cr, {8, 18}, {22, 18}, {34, 74}, 7, c, kGlyphLine / s);
  paintRod(cr, {34, 74}, {78, 74}, 7, c, kGlyphLine / s);
  for (double x : {38.0, 72.0}) {
    circlePath(cr, x, 86, 8);
    paintShape(cr, c, kGlyphLine / s);
  }
  cairo_restore(cr);
}

void replayGlyph(cairo_t* cr, double cx, double cy, double size, Colour c) {
  const double r = size * 0.3;
  cairo_new_path(cr);
  // Covers 324 degrees clockwise, leaving a gap at the top; the arrowhead sits on the arc's start.
  cairo_arc(cr, cx, cy, r, -M_PI * 0.35, M_PI * 1.45);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, size * 0.14 + 2 * kGlyphLine);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
  setColour(cr, c);
  cairo_set_line_width(cr, size * 0.14);
  cairo_stroke(cr);
  const double ax = cx + r * std::cos(-M_PI * 0.35), ay = cy + r * std::sin(-M_PI * 0.35);
  polygonPath(cr, {{ax - size * 0.16, ay - size * 0.12}, {ax + size * 0.14, ay - size * 0.14}, {ax + size * 0.04, ay + size * 0.16}});
  paintShape(cr, c, kGlyphLine);
}

void shareGlyph(cairo_t* cr, double cx, double cy, double size, Colour c) {
  const Point a{cx + size * 0.22, cy - size * 0.26}, b{cx - size * 0.24, cy}, d{cx + size * 0.22, cy + size * 0.26};
  paintRod(cr, a, b, size * 0.07, c, kGlyphLine);
  paintRod(cr, b, d, size * 0.07, c, kGlyphLine);
  for (const Point& p : {a, b, d}) {
    circlePath(cr, p.x, p.y, size * 0.13);
    paintShape(cr, c, kGlyphLine);
  }
}

void crossGlyph(cairo_t* cr, double cx, double cy, double size, Colour c) {
  const double r = size * 0.26;
  paintRod(cr, {cx - r, cy - r}, {cx + r, cy + r}, size * 0.14, c, kGlyphLine);
  paintRod(cr, {cx + r, cy - r}, {cx - r, cy + r}, size * 0.14, c, kGlyphLine);
}

void playGlyph(cairo_t* cr, double cx, double cy, double size, Colour c) {
  const double r = size * 0.4;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - r * 0.6, cy - r);
  cairo_line_to(cr, cx + r, cy);
  cairo_line_to(cr, cx - r * 0.6, cy + r);
  cairo_close_path(cr);
  paintShape(cr, c, kGlyphLine * 1.2);
}

void arrowGlyph(cairo_t* cr, double cx, double cy, double size, Colour c, double angleDegrees) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The arrow points left at 0 degrees and turns clockwise, so 90 points up and 180 right.
  cairo_rotate(cr, angleDegrees * M_PI / 180);
  const double s = size / 2;
  polygonPath(cr, {{-s, 0}, {-s * 0.1, -s * 0.8}, {-s * 0.1, -s * 0.35}, {s * 0.9, -s * 0.35}, {s * 0.9, s * 0.35},
                   {-s * 0.1, s * 0.35}, {-s * 0.1, s * 0.8}});
  // Cairo stores path points already transformed, so the turn can be undone before painting
  // without moving the shape.
  cairo_restore(cr);
  paintShape(cr, c, kGlyphLine);
}

void cameraGlyph(cairo_t* cr, double cx, double cy, double size, Colour c) {
  roundedRect(cr, cx - size * 0.45, cy - size * 0.25, size * 0.9, size * 0.6, size * 0.12);
  roundedRect(cr, cx - size * 0.18, cy - size * 0.38, size * 0.36, size * 0.16, size * 0.05);
  paintShape(cr, c, kGlyphLine);
  // The lens sits on the middle of the body, which runs from 0.25 above to 0.35 below the glyph's
  // centre.
  circlePath(cr, cx, cy + size * 0.05, size * 0.18);
  paintShape(cr, pal::glass, kGlyphLine);
}

}  // namespace baker
