// The thirteen vehicles: each one's picture, its extra parts, its lock
// picture (a dark silhouette of the whole vehicle, the same size as the
// vehicle picture, since both stand at the same body position) and its ground
// shadow. Vehicles are shown at a scale of 0.3 in the ride, so they are drawn
// about three times their on-screen size (300 to 450 wide).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw.h"
#include "picture.h"
#include "vehicle_art.h"

namespace baker {

namespace {

// A part drawn over the vehicle; offset is where its canvas's top-left
// corner lies on the vehicle's canvas (for the lock's silhouette).
struct Part {
  const char* name;
  int width, height;
  void (*draw)(cairo_t*);
  double offsetX, offsetY;
  bool inSilhouette;
};

struct Vehicle {
  int number;  // type code + 1, as in the lock and shadow names
  const char* name;
  int width, height;
  void (*draw)(cairo_t*);
  std::vector<Part> parts;
};

const std::vector<Vehicle>& vehicles() {
  static const std::vector<Vehicle> table = {
      {1, "shoppingcart_1.png", 340, 250, drawShoppingCart,
       {{"shoppingcart_2.png", 340, 160, drawShoppingCartFront, 0, 0, true}}},
      {2, "mountainboard.png", 400, 110, drawMountainboard, {}},
      {3, "beertank.png", 420, 230, drawBeerTank, {}},
      {4, "scooter_1.png", 360, 360, drawScooter, {{"scooter_2.png", 90, 560, drawScooterFlag, 0, 0, false}}},
      {5, "pony.png", 440, 360, drawPony,
       {{"pony_knight1.png", 100, 120, drawKnightShield, 0, 0, false},
        {"pony_knight2.png", 300, 44, drawKnightLance, 0, 0, false}}},
      {6, "longboard.png", 440, 80, drawLongboard, {}},
      {7, "dirtbuggy_1.png", 440, 300, drawBuggyRear,
       {{"dirtbuggy_2.png", 440, 300, drawBuggyFront, 0, 0, true},
        {"dirtbuggy_3.png", 70, 70, drawBuggyBadge, 170 - 35, 300 - 107 - 35, true}}},
      {8, "seegway_1.png", 300, 300, drawSeegwayBase,
       {{"seegway_2.png", 300, 300, drawSeegwayColumn, 0, 0, true},
        {"seegway_3.png", 70, 70, drawSeegwayHub, 175 - 35, 300 - 65 - 35, true}}},
      {9, "banana.png", 440, 200, drawBanana, {}},
      {10, "woodencar_1.png", 440, 230, drawWoodenCarBack,
       {{"woodencar_2.png", 440, 230, drawWoodenCarFront, 0, 0, true}}},
      {11, "bathtub_1.png", 420, 260, drawBathtubBack, {{"bathtub_2.png", 420, 260, drawBathtubFront, 0, 0, true}}},
      {12, "hoverboard.png", 420, 90, drawHoverboard, {}},
      {13, "piggybank.png", 420, 300, drawPiggyBank, {}},
  };
  return table;
}

// The whole vehicle as one shape: its picture and the parts that belong to
// its outline (not the knight's gear or the pennant).
void drawWhole(cairo_t* cr, const Vehicle& v) {
  v.draw(cr);
  for (const Part& p : v.parts) {
    if (!p.inSilhouette) continue;
    cairo_save(cr);
    cairo_translate(cr, p.offsetX, p.offsetY);
    p.draw(cr);
    cairo_restore(cr);
  }
}

// A padlock: gold body, keyhole, steel shackle; (cx, cy) the body's centre.
void padlock(cairo_t* cr, double cx, double cy, double size) {
  const double bw = size, bh = size * 0.78, line = size * 0.09;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - bw * 0.28, cy - bh * 0.4);
  cairo_arc(cr, cx, cy - bh * 0.62, bw * 0.28, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + bw * 0.28, cy - bh * 0.4);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, size * 0.11 + 2 * line);
  cairo_stroke_preserve(cr);
  setColour(cr, pal::steel);
  cairo_set_line_width(cr, size * 0.11);
  cairo_stroke(cr);
  roundedRect(cr, cx - bw / 2, cy - bh / 2, bw, bh, size * 0.14);
  paintShape(cr, pal::gold, line);
  circlePath(cr, cx, cy - bh * 0.08, size * 0.1);
  fillPath(cr, pal::outline);
  polygonPath(cr, {{cx - size * 0.05, cy - bh * 0.05}, {cx + size * 0.05, cy - bh * 0.05}, {cx + size * 0.07, cy + bh * 0.28},
                   {cx - size * 0.07, cy + bh * 0.28}});
  fillPath(cr, pal::outline);
}

// The locked look: the vehicle's dark silhouette, a little smaller than the
// vehicle and standing on the same ground (so a wide one keeps clear of the
// home screen's arrows), with a padlock on it.
void lockedLook(cairo_t* cr, const Vehicle& v) {
  constexpr double kLockedScale = 0.8;
  cairo_save(cr);
  cairo_translate(cr, v.width / 2.0, v.height);
  cairo_scale(cr, kLockedScale, kLockedScale);
  cairo_translate(cr, -v.width / 2.0, -v.height);
  silhouette(cr, hex(0x3A3160), [&] { drawWhole(cr, v); });
  cairo_restore(cr);
  const double size = std::min(v.width, v.height) * 0.32;
  padlock(cr, v.width / 2.0, v.height * 0.55, std::max(40.0, size));
}

}  // namespace

void addVehiclePictures(PictureList& list) {
  for (const Vehicle& v : vehicles()) {
    list.push_back({v.name, v.width, v.height, v.draw});
    for (const Part& p : v.parts) list.push_back({p.name, p.width, p.height, p.draw});
    const std::string number = std::to_string(v.number);
    if (v.number > 1) {
      list.push_back({"img_item_" + number + "_lock.png", v.width, v.height, [&v](cairo_t* cr) {
                        lockedLook(cr, v);
                      }});
    }
    const int w = v.width + 40, h = 90;
    list.push_back({"img_item_" + number + "_shadow.png", w, h,
                    [w](cairo_t* cr) { groundShadow(cr, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, 0.45); }});
  }
}

}  // namespace baker
