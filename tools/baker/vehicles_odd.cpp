// The odd vehicles: the pony with the knight's shield and lance, the banana,
// the bathtub and the piggy bank.
#include <cmath>

#include "draw.h"
#include "vehicle_art.h"

namespace baker {

namespace {
constexpr double L = kVehicleLine;
}

// 440 x 360, facing right; the saddle top is at row 175 over x 225.
void drawPony(cairo_t* cr) {
  const Colour coat = pal::cream.darker(0.05), mane = pal::rose;
  // Far legs, a shade darker.
  for (double x : {120.0, 300.0}) {
    paintLimb(cr, {x, 250}, {x + 6, 300}, {x, 340}, 26, coat.darker(0.15), L);
  }
  // Tail.
  cairo_new_path(cr);
  cairo_move_to(cr, 84, 210);
  cairo_curve_to(cr, 30, 200, 20, 270, 40, 300);
  cairo_curve_to(cr, 50, 260, 70, 240, 90, 236);
  cairo_close_path(cr);
  paintShape(cr, mane, L);
  // Neck and head.
  polygonPath(cr, {{290, 210}, {330, 110}, {380, 100}, {370, 230}});
  paintShape(cr, coat, L);
  cairo_new_path(cr);
  cairo_move_to(cr, 330, 70);
  cairo_curve_to(cr, 360, 50, 420, 80, 430, 130);
  cairo_curve_to(cr, 434, 150, 410, 160, 390, 150);
  cairo_curve_to(cr, 360, 140, 330, 130, 322, 100);
  cairo_close_path(cr);
  paintShape(cr, coat, L);
  polygonPath(cr, {{336, 70}, {330, 30}, {356, 60}});
  paintShape(cr, coat, L * 0.8);
  circlePath(cr, 372, 92, 7);
  fillPath(cr, pal::outline);
  circlePath(cr, 418, 136, 4);
  fillPath(cr, pal::outline);
  // Mane down the neck.
  cairo_new_path(cr);
  cairo_move_to(cr, 330, 66);
  cairo_curve_to(cr, 300, 90, 290, 150, 280, 200);
  cairo_curve_to(cr, 300, 170, 318, 130, 340, 100);
  cairo_close_path(cr);
  paintShape(cr, mane, L);
  // Body.
  ellipsePath(cr, 210, 232, 140, 58);
  paintShape(cr, coat, L);
  // Saddle with its blanket.
  roundedRect(cr, 175, 172, 100, 52, 14);
  paintShape(cr, pal::blue, L);
  roundedRect(cr, 192, 166, 66, 22, 10);
  paintShape(cr, pal::woodDark, L * 0.8);
  // Near legs.
  for (double x : {150.0, 280.0}) {
    paintLimb(cr, {x, 256}, {x - 4, 302}, {x + 2, 338}, 28, coat, L);
    roundedRect(cr, x - 14, 332, 34, 20, 6);
    paintShape(cr, pal::outline.lighter(0.2), L * 0.6);
  }
}

// 100 x 120: a round-topped shield with a cross, worn on the rider's far side.
void drawKnightShield(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 8, 8);
  cairo_line_to(cr, 92, 8);
  cairo_line_to(cr, 92, 60);
  cairo_curve_to(cr, 92, 90, 70, 104, 50, 114);
  cairo_curve_to(cr, 30, 104, 8, 90, 8, 60);
  cairo_close_path(cr);
  paintShape(cr, pal::red, L);
  cairo_rectangle(cr, 42, 14, 16, 90);
  cairo_rectangle(cr, 16, 40, 68, 16);
  fillPath(cr, pal::yellow);
}

// 300 x 44: the lance, drawn lying with its tip to the right; the vehicle
// stands it up 65 degrees.
void drawKnightLance(cairo_t* cr) {
  polygonPath(cr, {{60, 12}, {292, 22}, {60, 32}});
  paintShape(cr, pal::steel, L * 0.8);
  for (double x = 90; x < 260; x += 40) {
    polygonPath(cr, {{x, 14}, {x + 16, 14}, {x + 24, 30}, {x + 8, 30}});
  }
  fillPath(cr, pal::blue.withAlpha(0.8));
  roundedRect(cr, 8, 14, 56, 16, 6);
  paintShape(cr, pal::woodDark, L * 0.8);
  polygonPath(cr, {{50, 4}, {70, 4}, {70, 40}, {50, 40}});
  paintShape(cr, pal::steelDark, L * 0.8);
}

// 440 x 200: a banana riding on two small wheels; the rider sits in the dip
// (row 56 over the middle).
void drawBanana(cairo_t* cr) {
  paintWheel(cr, 150, 182, 16, pal::red, L * 0.7);
  paintWheel(cr, 290, 182, 16, pal::red, L * 0.7);
  cairo_new_path(cr);
  cairo_move_to(cr, 24, 40);
  cairo_curve_to(cr, 90, 230, 330, 220, 418, 26);
  cairo_curve_to(cr, 330, 110, 110, 110, 24, 40);
  cairo_close_path(cr);
  paintShape(cr, pal::banana, L);
  // A ridge along the skin and brown tips.
  cairo_new_path(cr);
  cairo_move_to(cr, 60, 80);
  cairo_curve_to(cr, 140, 160, 300, 160, 380, 80);
  setColour(cr, pal::goldDark.withAlpha(0.6));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  circlePath(cr, 26, 40, 10);
  paintShape(cr, pal::woodDark, L * 0.7);
  paintRod(cr, {416, 28}, {430, 10}, 14, pal::grassDark, L * 0.7);
  for (double x : {120.0, 200.0, 300.0}) {
    circlePath(cr, x, 140 - (x == 200.0 ? 0 : 6), 5);
  }
  fillPath(cr, pal::woodDark.withAlpha(0.6));
}

// 420 x 260 (behind the rider): the tub's inside and back rim.
void drawBathtubBack(cairo_t* cr) {
  roundedRect(cr, 34, 96, 352, 40, 20);
  paintShape(cr, pal::skyHaze, L);
  // The shower pipe standing at the back end.
  paintLimb(cr, {60, 110}, {60, 20}, {110, 20}, 10, pal::steel, L * 0.7);
  ellipsePath(cr, 112, 30, 18, 10);
  paintShape(cr, pal::steel, L * 0.7);
}

// 420 x 260 (over the rider's legs): the enamel side, foam on the rim, taps
// and claw feet on castors.
void drawBathtubFront(cairo_t* cr) {
  for (double x : {90.0, 330.0}) {
    paintRod(cr, {x, 210}, {x - 10, 236}, 16, pal::gold, L * 0.7);
    paintWheel(cr, x - 12, 240, 16, pal::steelDark, L * 0.7);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 20, 110);
  cairo_line_to(cr, 400, 110);
  cairo_curve_to(cr, 400, 180, 370, 222, 300, 222);
  cairo_line_to(cr, 120, 222);
  cairo_curve_to(cr, 50, 222, 20, 180, 20, 110);
  cairo_close_path(cr);
  paintShape(cr, pal::white, L);
  roundedRect(cr, 14, 100, 392, 22, 11);
  paintShape(cr, pal::white, L);
  for (double x = 40; x < 390; x += 30) circlePath(cr, x, 100 - 6 * std::sin(x), 16);
  paintShape(cr, pal::foam, L * 0.6);
  for (double x : {120.0, 260.0}) {
    circlePath(cr, x, 60, 10);
    paintShape(cr, pal::foam.withAlpha(0.8), L * 0.4);
  }
  paintRod(cr, {390, 96}, {410, 70}, 10, pal::gold, L * 0.6);
  circlePath(cr, 410, 66, 8);
  paintShape(cr, pal::red, L * 0.6);
}

// 420 x 300: a pink piggy bank on trotters and castors; the rider sits at
// row 126 over x 230, the coin slot just behind.
void drawPiggyBank(cairo_t* cr) {
  const Colour pig = pal::pink;
  for (double x : {110.0, 300.0}) {
    roundedRect(cr, x + 6, 256, 36, 36, 10);
    paintShape(cr, pig.darker(0.12), L);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 40, 190);
  cairo_curve_to(cr, 14, 180, 16, 150, 34, 156);
  cairo_curve_to(cr, 44, 160, 36, 176, 26, 170);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, 14);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
  setColour(cr, pig);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  ellipsePath(cr, 210, 206, 170, 80);
  paintShape(cr, pig, L);
  // Ears, snout and eye at the front.
  polygonPath(cr, {{300, 140}, {318, 92}, {346, 136}});
  paintShape(cr, pig.darker(0.08), L);
  ellipsePath(cr, 382, 208, 26, 34);
  paintShape(cr, pig.lighter(0.2), L);
  for (double dy : {-10.0, 10.0}) {
    ellipsePath(cr, 386, 208 + dy, 5, 7);
    fillPath(cr, pal::berry);
  }
  circlePath(cr, 336, 174, 8);
  fillPath(cr, pal::outline);
  circlePath(cr, 340, 210, 14);
  fillPath(cr, pal::rose.withAlpha(0.5));
  roundedRect(cr, 150, 130, 44, 10, 5);
  fillPath(cr, pal::outline);
  for (double x : {110.0, 300.0}) {
    roundedRect(cr, x - 20, 264, 40, 34, 10);
    paintShape(cr, pig, L);
  }
}

}  // namespace baker
