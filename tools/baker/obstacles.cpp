// Obstacles of the ride. Each item's own picture is its hit box in track
// points, so these canvases are cut tight around the thing they show:
//   box        at least 58 high (it sits at y 10..29 and must cover the lane)
//   road block at least 46 high (at y 23)
//   car        60..79 high (at y 30: covers lane 1, never lane 2), 244 wide,
//              its cabin is the separate hood picture standing at (122, 63)
//   trash bin  144..170 high (at y 72; a 200-point jump must clear it), <= 120 wide
//   hole       at least 12 high, 250..399 wide (its cap starts at (200, 0))
// Shadows are separate pictures the item places beside itself.
#include "draw.h"
#include "picture.h"

namespace baker {

namespace {

void cardboardBox(cairo_t* cr) {
  roundedRect(cr, 3, 3, 66, 62, 5);
  paintShape(cr, hex(0xE3A865));
  // Tape across the top flaps and a fragile mark.
  cairo_rectangle(cr, 28, 3, 14, 62);
  fillPath(cr, hex(0xF6D9A4));
  cairo_new_path(cr);
  cairo_move_to(cr, 3, 20);
  cairo_line_to(cr, 69, 20);
  setColour(cr, pal::outline.withAlpha(0.5));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  polygonPath(cr, {{10, 34}, {22, 34}, {16, 48}});
  fillPath(cr, pal::red.withAlpha(0.8));
  roundedRect(cr, 3, 3, 66, 62, 5);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, kThinLine);
  cairo_stroke(cr);
}

void woodenCrate(cairo_t* cr) {
  roundedRect(cr, 3, 3, 64, 60, 4);
  paintShape(cr, pal::wood);
  for (double y : {18.0, 33.0, 48.0}) {
    cairo_move_to(cr, 5, y);
    cairo_line_to(cr, 65, y);
  }
  setColour(cr, pal::woodDark);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // The diagonal brace and the frame boards.
  polygonPath(cr, {{10, 55}, {17, 55}, {60, 12}, {53, 12}});
  paintShape(cr, pal::wood.lighter(0.15), 2.5);
  roundedRect(cr, 3, 3, 64, 60, 4);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

void parkedCarBody(cairo_t* cr) {
  // Lower body, bumper to bumper; the cabin is the hood picture on top.
  cairo_new_path(cr);
  cairo_move_to(cr, 10, 14);
  cairo_line_to(cr, 234, 14);
  cairo_curve_to(cr, 242, 16, 242, 50, 236, 52);
  cairo_line_to(cr, 8, 52);
  cairo_curve_to(cr, 2, 50, 2, 16, 10, 14);
  cairo_close_path(cr);
  paintShape(cr, pal::red);
  roundedRect(cr, 104, 20, 4, 26, 2);
  fillPath(cr, pal::outline.withAlpha(0.5));
  roundedRect(cr, 86, 26, 16, 5, 2);
  roundedRect(cr, 150, 26, 16, 5, 2);
  fillPath(cr, pal::steel);
  roundedRect(cr, 228, 22, 10, 10, 3);
  paintShape(cr, pal::yellow, 2.5);
  roundedRect(cr, 4, 24, 9, 9, 3);
  paintShape(cr, pal::orange, 2.5);
  paintWheel(cr, 52, 52, 18, pal::steel, kThinLine);
  paintWheel(cr, 192, 52, 18, pal::steel, kThinLine);
}

void parkedCarCabin(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 4, 62);
  cairo_curve_to(cr, 18, 30, 30, 6, 52, 5);
  cairo_line_to(cr, 104, 5);
  cairo_curve_to(cr, 122, 6, 134, 30, 148, 62);
  cairo_close_path(cr);
  paintShape(cr, pal::red);
  polygonPath(cr, {{22, 56}, {36, 20}, {50, 13}, {72, 13}, {72, 56}});
  paintShape(cr, pal::glass, 3);
  polygonPath(cr, {{80, 56}, {80, 13}, {102, 13}, {116, 20}, {130, 56}});
  paintShape(cr, pal::glass, 3);
  polygonPath(cr, {{42, 24}, {52, 16}, {36, 50}, {30, 50}});
  fillPath(cr, pal::white.withAlpha(0.55));
}

void roadBlock(cairo_t* cr) {
  for (double x : {18.0, 94.0}) {
    roundedRect(cr, x, 20, 12, 34, 3);
    paintShape(cr, pal::steel);
    roundedRect(cr, x - 8, 46, 28, 8, 3);
    paintShape(cr, pal::steelDark);
  }
  roundedRect(cr, 3, 4, 118, 22, 6);
  paintShape(cr, pal::white);
  cairo_save(cr);
  roundedRect(cr, 3, 4, 118, 22, 6);
  cairo_clip(cr);
  for (double x = -10; x < 130; x += 30) polygonPath(cr, {{x, 26}, {x + 14, 26}, {x + 28, 4}, {x + 14, 4}});
  fillPath(cr, pal::red);
  cairo_restore(cr);
  roundedRect(cr, 3, 4, 118, 22, 6);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, kThinLine);
  cairo_stroke(cr);
  circlePath(cr, 14, 6, 5);
  paintShape(cr, pal::orange, 2.5);
}

void trashBin(cairo_t* cr) {
  // A wheelie bin: body narrowing to the foot, lid with a handle on top.
  polygonPath(cr, {{8, 30}, {100, 30}, {92, 146}, {16, 146}});
  paintShape(cr, pal::teal);
  for (double x : {34.0, 54.0, 74.0}) {
    roundedRect(cr, x - 4, 48, 8, 80, 4);
    fillPath(cr, pal::tealDark.withAlpha(0.6));
  }
  roundedRect(cr, 3, 16, 102, 18, 6);
  paintShape(cr, pal::tealDark);
  roundedRect(cr, 40, 4, 28, 14, 5);
  paintShape(cr, pal::steelDark);
  paintWheel(cr, 26, 145, 12, pal::steel, 3);
  // A banana peel hanging out from under the lid.
  polygonPath(cr, {{76, 32}, {82, 46}, {88, 32}});
  paintShape(cr, pal::banana, 2.5);
}

// A pothole seen from the rider's side, low and long: a ragged rim of
// broken asphalt, lit on its far lip, the pit's far wall in earth brown
// falling away into the dark, loose chunks around it.
void holePath(cairo_t* cr, double grow) {
  const Point rim[] = {{8, 22}, {26, 10}, {62, 6}, {100, 10}, {150, 4}, {204, 8}, {254, 5}, {296, 10}, {322, 22},
                       {300, 34}, {252, 39}, {200, 36}, {150, 40}, {98, 37}, {52, 39}, {24, 33}};
  cairo_new_path(cr);
  for (const Point& p : rim) cairo_line_to(cr, 165 + (p.x - 165) * (1 + grow), 22 + (p.y - 22) * (1 + grow * 3));
  cairo_close_path(cr);
}

void hole(cairo_t* cr) {
  // The broken rim, a lighter asphalt edge around the pit.
  holePath(cr, 0);
  paintShape(cr, pal::asphalt.lighter(0.1));
  // The pit: far wall in earth, darkening down into it.
  holePath(cr, -0.06);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 8, 0, 38);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.36, 0.22);
  cairo_pattern_add_color_stop_rgb(g, 0.45, 0.28, 0.17, 0.12);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.08, 0.05, 0.1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The near lip's shadow across the pit's floor.
  ellipsePath(cr, 165, 30, 135, 7);
  fillPath(cr, hex(0x100A20, 0.7));
  // Cracks running out of the rim and loose chunks.
  for (const auto& c : {std::array<double, 4>{40, 14, 22, 6}, {150, 6, 160, 2}, {270, 9, 290, 5}, {110, 37, 100, 41}}) {
    cairo_move_to(cr, c[0], c[1]);
    cairo_line_to(cr, c[2], c[3]);
  }
  setColour(cr, pal::outline.withAlpha(0.7));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (const auto& c : {std::array<double, 3>{70, 24, 5}, {228, 20, 4}, {190, 28, 3.5}}) {
    circlePath(cr, c[0], c[1], c[2]);
    paintShape(cr, pal::asphaltDark, 1.5);
  }
}

void holeCap(cairo_t* cr) {
  // A manhole cover standing on its rim: a flat ellipse with a thick edge.
  ellipsePath(cr, 65, 20, 60, 14);
  paintShape(cr, pal::steelDark);
  ellipsePath(cr, 65, 16, 56, 11);
  paintShape(cr, pal::steel, 3);
  for (double dx : {-30.0, -10.0, 10.0, 30.0}) {
    cairo_move_to(cr, 65 + dx - 6, 12);
    cairo_line_to(cr, 65 + dx + 6, 20);
  }
  setColour(cr, pal::steelDark);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

}  // namespace

void addObstaclePictures(PictureList& list) {
  list.push_back({"obs_box1.png", 72, 68, cardboardBox});
  list.push_back({"obs_box2.png", 70, 66, woodenCrate});
  list.push_back({"obs_car.png", 244, 72, parkedCarBody});
  list.push_back({"obs_car_hood.png", 152, 64, parkedCarCabin});
  list.push_back({"obs_roadblock.png", 124, 56, roadBlock});
  list.push_back({"obs_trashbin.png", 108, 160, trashBin});
  list.push_back({"obst_hole.png", 330, 44, hole});
  list.push_back({"obs_hole_cap.png", 130, 36, holeCap});
  list.push_back({"obs_box_shadow.png", 104, 34, [](cairo_t* cr) { groundShadow(cr, 52, 17, 50, 15, 0.4); }});
  list.push_back({"obs_car_shadow.png", 280, 52, [](cairo_t* cr) { groundShadow(cr, 140, 26, 138, 24, 0.4); }});
  list.push_back({"obs_roadblock_shadow.png", 136, 34, [](cairo_t* cr) { groundShadow(cr, 68, 17, 66, 15, 0.35); }});
  list.push_back({"obs_trashbin_shadow.png", 128, 42, [](cairo_t* cr) { groundShadow(cr, 64, 21, 62, 19, 0.4); }});
}

}  // namespace baker
