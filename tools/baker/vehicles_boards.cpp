// Boards and the self-balancing scooter. The riders' soles land on the deck
// top rows that the vehicle table's rider heights imply.
#include <cmath>

#include "draw.h"
#include "vehicle_art.h"

namespace baker {

namespace {
constexpr double L = kVehicleLine;
}

// 400 x 110: a mountainboard, deck top at row 58, pneumatic wheels below.
void drawMountainboard(cairo_t* cr) {
  paintRod(cr, {70, 76}, {100, 70}, 12, pal::steelDark, L * 0.7);
  paintRod(cr, {330, 76}, {300, 70}, 12, pal::steelDark, L * 0.7);
  cairo_new_path(cr);
  cairo_move_to(cr, 6, 48);
  cairo_curve_to(cr, 20, 62, 40, 60, 60, 60);
  cairo_line_to(cr, 340, 60);
  cairo_curve_to(cr, 360, 60, 380, 62, 394, 48);
  cairo_line_to(cr, 396, 58);
  cairo_curve_to(cr, 380, 74, 360, 74, 340, 74);
  cairo_line_to(cr, 60, 74);
  cairo_curve_to(cr, 40, 74, 20, 74, 4, 58);
  cairo_close_path(cr);
  paintShape(cr, pal::rose, L);
  // Foot straps.
  for (double x : {120.0, 270.0}) {
    roundedRect(cr, x, 48, 40, 16, 6);
    paintShape(cr, pal::outline.lighter(0.25), L * 0.5);
  }
  paintWheel(cr, 70, 78, 28, pal::yellow, L * 0.8);
  paintWheel(cr, 330, 78, 28, pal::yellow, L * 0.8);
}

// 440 x 80: a long flexy deck with kicktails, small hard wheels.
void drawLongboard(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 8, 20);
  cairo_curve_to(cr, 30, 34, 50, 32, 80, 32);
  cairo_line_to(cr, 360, 32);
  cairo_curve_to(cr, 390, 32, 410, 34, 432, 20);
  cairo_line_to(cr, 434, 30);
  cairo_curve_to(cr, 412, 46, 390, 46, 360, 46);
  cairo_line_to(cr, 80, 46);
  cairo_curve_to(cr, 50, 46, 28, 46, 6, 30);
  cairo_close_path(cr);
  paintShape(cr, pal::wood, L);
  // Griptape stripe and a painted flame.
  roundedRect(cr, 90, 32, 260, 5, 2);
  fillPath(cr, pal::outline.withAlpha(0.5));
  polygonPath(cr, {{170, 40}, {210, 38}, {230, 42}, {210, 44}, {170, 44}});
  fillPath(cr, pal::orange);
  paintRod(cr, {100, 50}, {120, 50}, 10, pal::steelDark, L * 0.6);
  paintRod(cr, {320, 50}, {340, 50}, 10, pal::steelDark, L * 0.6);
  paintWheel(cr, 110, 62, 16, pal::mint, L * 0.7);
  paintWheel(cr, 330, 62, 16, pal::mint, L * 0.7);
}

// 420 x 90: a floating deck with glowing thrusters underneath.
void drawHoverboard(cairo_t* cr) {
  for (double x : {90.0, 210.0, 330.0}) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x, 78, 2, x, 78, 40);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.4, pal::mint.r, pal::mint.g, pal::mint.b, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, pal::mint.r, pal::mint.g, pal::mint.b, 0);
    ellipsePath(cr, x, 78, 50, 14);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  roundedRect(cr, 8, 58, 404, 20, 10);
  paintShape(cr, pal::purple, L);
  roundedRect(cr, 40, 62, 340, 5, 2);
  fillPath(cr, pal::lilac);
  for (double x : {90.0, 210.0, 330.0}) {
    roundedRect(cr, x - 24, 74, 48, 10, 5);
    paintShape(cr, pal::mint, L * 0.6);
  }
}

// 300 x 300 (behind the rider): the big wheel and the foot platform at rows
// 228..244; the rider stands on the left of it.
void drawSeegwayBase(cairo_t* cr) {
  paintWheel(cr, 175, 236, 60, pal::steelDark, L);
  roundedRect(cr, 40, 226, 240, 18, 8);
  paintShape(cr, pal::steelDark.darker(0.2), L);
  roundedRect(cr, 60, 226, 90, 6, 3);
  fillPath(cr, pal::outline.withAlpha(0.4));
}

// 300 x 300 (in front of the rider): the column up to the grips near
// (165, 85), and the fender over the wheel.
void drawSeegwayColumn(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_arc(cr, 175, 236, 72, M_PI * 1.05, M_PI * 1.95);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, 18 + 2 * L);
  cairo_stroke_preserve(cr);
  setColour(cr, pal::red);
  cairo_set_line_width(cr, 18);
  cairo_stroke(cr);
  paintRod(cr, {200, 226}, {170, 92}, 16, pal::steel, L);
  paintRod(cr, {140, 86}, {196, 86}, 14, pal::outline.lighter(0.2), L * 0.7);
  roundedRect(cr, 176, 150, 22, 30, 6);
  paintShape(cr, pal::mint, L * 0.5);
}

// 70 x 70: the hub cap on the wheel's centre.
void drawSeegwayHub(cairo_t* cr) {
  circlePath(cr, 35, 35, 26);
  paintShape(cr, pal::red, L * 0.8);
  circlePath(cr, 35, 35, 9);
  paintShape(cr, pal::steel, L * 0.5);
}

}  // namespace baker
