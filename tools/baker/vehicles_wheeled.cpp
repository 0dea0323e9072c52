// Vehicles on wheels: the shopping cart, the beer tank, the scooter, the dirt
// buggy and the wooden soapbox car. Canvas rows grow downwards; the numbers
// that matter come from where the vehicle table stands each rider.
#include <cmath>

#include "draw.h"
#include "text.h"
#include "vehicle_art.h"

namespace baker {

namespace {
constexpr double L = kVehicleLine;
}

// 340 x 250: handle at the back (left), basket 70..330 across, rows 20..170.
void drawShoppingCart(cairo_t* cr) {
  // Inside of the basket, seen through the front mesh.
  polygonPath(cr, {{70, 24}, {334, 24}, {314, 168}, {92, 168}});
  paintShape(cr, pal::steel.withAlpha(0.45), L);
  // Chassis rails down to the wheels and the handle.
  paintRod(cr, {96, 168}, {80, 222}, 10, pal::steel, L * 0.7);
  paintRod(cr, {300, 168}, {300, 222}, 10, pal::steel, L * 0.7);
  paintRod(cr, {70, 214}, {316, 214}, 10, pal::steel, L * 0.7);
  paintRod(cr, {74, 30}, {22, 12}, 10, pal::steel, L * 0.7);
  paintRod(cr, {14, 6}, {30, 18}, 18, pal::red, L * 0.7);
  paintWheel(cr, 92, 226, 22, pal::red, L * 0.8);
  paintWheel(cr, 292, 226, 22, pal::red, L * 0.8);
}

// 340 x 160, top-aligned over the cart: the front wire mesh, see-through.
void drawShoppingCartFront(cairo_t* cr) {
  cairo_save(cr);
  polygonPath(cr, {{70, 24}, {334, 24}, {314, 156}, {92, 156}});
  cairo_clip(cr);
  // In the ride the cart is drawn at 0.3 of this size, without mipmaps: a
  // fine, dark-edged grid would shimmer in a moire there, so the wires are
  // few (40 apart, 12 points at that size), thick and soft-edged, close in
  // tone to the basket behind them.
  cairo_new_path(cr);
  for (double x = 72; x < 340; x += 40) {
    cairo_move_to(cr, x, 20);
    cairo_line_to(cr, x + 4, 160);
  }
  for (double y = 60; y < 160; y += 40) {
    cairo_move_to(cr, 60, y);
    cairo_line_to(cr, 340, y);
  }
  setColour(cr, pal::steelDark.withAlpha(0.7));
  cairo_set_line_width(cr, 9);
  cairo_stroke_preserve(cr);
  setColour(cr, pal::steel.lighter(0.3));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_restore(cr);
  polygonPath(cr, {{70, 24}, {334, 24}, {314, 156}, {92, 156}});
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, L * 1.6);
  cairo_stroke_preserve(cr);
  setColour(cr, pal::red);
  cairo_set_line_width(cr, L * 0.8);
  cairo_stroke(cr);
  roundedRect(cr, 160, 70, 90, 36, 10);
  paintShape(cr, pal::yellow, L * 0.6);
}

// 420 x 230: a keg lying on a wheeled frame; the rider stands on its top
// (row 120) and the tap stands up at the front.
void drawBeerTank(cairo_t* cr) {
  paintRod(cr, {60, 204}, {360, 204}, 16, pal::steelDark, L * 0.7);
  paintWheel(cr, 90, 204, 24, pal::steel, L * 0.8);
  paintWheel(cr, 330, 204, 24, pal::steel, L * 0.8);
  // Barrel with rounded ends and two steel hoops.
  roundedRect(cr, 36, 118, 348, 80, 38);
  paintShape(cr, pal::gold, L);
  for (double x : {110.0, 310.0}) {
    roundedRect(cr, x - 8, 116, 16, 84, 6);
    paintShape(cr, pal::steel, L * 0.6);
  }
  roundedRect(cr, 160, 136, 100, 44, 12);
  paintShape(cr, pal::cream, L * 0.6);
  circlePath(cr, 210, 158, 12);
  fillPath(cr, pal::red);
  // Foam spilling over the top.
  for (double x = 60; x < 370; x += 34) circlePath(cr, x, 120, 13);
  paintShape(cr, pal::foam, L * 0.6);
  // The tap and its lever at the front, leaning back over the keg so the
  // home screen's arrow (its tip 18 points past the picture's right edge)
  // stays clear of it.
  paintRod(cr, {366, 150}, {386, 150}, 14, pal::steel, L * 0.7);
  paintRod(cr, {378, 150}, {370, 62}, 12, pal::red, L * 0.7);
  circlePath(cr, 370, 58, 12);
  paintShape(cr, pal::red, L * 0.7);
}

// 360 x 360: a kick scooter, deck at rows 305..320, stem up to the grips
// at about (262, 157) where the rider's hands come.
void drawScooter(cairo_t* cr) {
  paintRod(cr, {300, 312}, {262, 150}, 16, pal::blue, L);
  paintRod(cr, {240, 150}, {286, 148}, 14, pal::outline.lighter(0.2), L * 0.7);
  roundedRect(cr, 40, 300, 270, 20, 10);
  paintShape(cr, pal::blue, L);
  roundedRect(cr, 60, 300, 220, 6, 3);
  fillPath(cr, pal::blue.lighter(0.5));
  paintWheel(cr, 58, 330, 26, pal::yellow, L * 0.8);
  paintWheel(cr, 306, 330, 26, pal::yellow, L * 0.8);
}

// 90 x 560, behind the rider: a pennant on a whip pole at the back of the
// deck. The part's centre stands 95 above the scooter's bottom edge, so its
// row 280 is that height: the pole rises from the deck (row 315) to above the
// rider's head, and the pennant trails backwards in the wind.
void drawScooterFlag(cairo_t* cr) {
  paintRod(cr, {56, 312}, {56, 40}, 7, pal::steel, L * 0.6);
  polygonPath(cr, {{52, 38}, {6, 58}, {52, 80}});
  paintShape(cr, pal::orange, L * 0.7);
  circlePath(cr, 56, 36, 8);
  paintShape(cr, pal::yellow, L * 0.6);
}

// 440 x 300 (rear, behind the rider): the roll cage, seat and big back wheel.
void drawBuggyRear(cairo_t* cr) {
  paintLimb(cr, {120, 236}, {150, 40}, {330, 70}, 16, pal::steelDark, L * 0.8);
  paintRod(cr, {330, 70}, {380, 190}, 16, pal::steelDark, L * 0.8);
  roundedRect(cr, 120, 130, 70, 110, 18);
  paintShape(cr, pal::navy.lighter(0.2), L);
  roundedRect(cr, 30, 160, 100, 60, 14);
  paintShape(cr, pal::steelDark, L);
  paintRod(cr, {30, 176}, {6, 160}, 14, pal::steel, L * 0.7);
  paintWheel(cr, 90, 240, 58, pal::orange, L);
}

// 440 x 300 (front, over the rider's legs): side panel, bumper, front wheel.
void drawBuggyFront(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 130, 244);
  cairo_line_to(cr, 150, 180);
  cairo_line_to(cr, 330, 170);
  cairo_line_to(cr, 410, 210);
  cairo_line_to(cr, 400, 244);
  cairo_close_path(cr);
  paintShape(cr, pal::orange, L);
  polygonPath(cr, {{180, 190}, {300, 184}, {292, 204}, {186, 210}});
  fillPath(cr, pal::yellow.withAlpha(0.8));
  paintRod(cr, {410, 212}, {432, 236}, 14, pal::steel, L * 0.7);
  paintWheel(cr, 350, 250, 46, pal::orange, L);
}

// 70 x 70: the racing number on the side panel.
void drawBuggyBadge(cairo_t* cr) {
  circlePath(cr, 35, 35, 30);
  paintShape(cr, pal::white, L * 0.7);
  selectDisplayFace(cr, 40);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "7", &e);
  cairo_move_to(cr, 35 - e.x_bearing - e.width / 2, 35 - e.y_bearing - e.height / 2);
  setColour(cr, pal::red);
  cairo_show_text(cr, "7");
}

// 440 x 230 (behind the rider): seat back, floor plank and far wheels.
void drawWoodenCarBack(cairo_t* cr) {
  roundedRect(cr, 70, 40, 36, 130, 10);
  paintShape(cr, pal::woodDark, L);
  roundedRect(cr, 40, 150, 380, 22, 8);
  paintShape(cr, pal::woodDark, L);
  paintWheel(cr, 110, 190, 36, pal::steelDark, L);
  paintWheel(cr, 336, 190, 36, pal::steelDark, L);
}

// 440 x 230 (over the rider's legs): the plank box, nose, steering wheel
// where the hands come (about (262, 60)) and the near wheels.
void drawWoodenCarFront(cairo_t* cr) {
  paintRod(cr, {340, 120}, {270, 66}, 10, pal::steelDark, L * 0.7);
  ellipsePath(cr, 268, 62, 12, 30);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, 18);
  cairo_stroke_preserve(cr);
  setColour(cr, pal::red);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, 28, 112);
  cairo_line_to(cr, 350, 112);
  cairo_curve_to(cr, 400, 112, 428, 130, 430, 150);
  cairo_line_to(cr, 430, 168);
  cairo_line_to(cr, 28, 168);
  cairo_close_path(cr);
  paintShape(cr, pal::wood, L);
  for (double y : {130.0, 150.0}) {
    cairo_move_to(cr, 34, y);
    cairo_line_to(cr, 420, y);
  }
  setColour(cr, pal::woodDark);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (double x : {60.0, 200.0, 340.0}) {
    circlePath(cr, x, 121, 4);
    circlePath(cr, x, 159, 4);
  }
  fillPath(cr, pal::steelDark);
  circlePath(cr, 410, 140, 9);
  paintShape(cr, pal::yellow, L * 0.6);
  paintWheel(cr, 96, 190, 38, pal::red, L);
  paintWheel(cr, 350, 190, 38, pal::red, L);
}

}  // namespace baker
