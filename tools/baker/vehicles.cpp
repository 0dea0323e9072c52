// The thirteen vehicles: each one's picture, its extra parts, its lock
// picture (a dark silhouette of the whole vehicle, the same size as the
// vehicle picture, since both stand at the same body position) and its ground
// shadow. Vehicles are shown at a scale of 0.3 in the ride, so they are drawn
// about three times their on-screen size (300 to 450 wide).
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

}  // namespace

void addVehiclePictures(PictureList& list) {
  for (const Vehicle& v : vehicles()) {
    list.push_back({v.name, v.width, v.height, v.draw});
    for (const Part& p : v.parts) list.push_back({p.name, p.width, p.height, p.draw});
    const std::string number = std::to_string(v.number);
    if (v.number > 1) {
      list.push_back({"img_item_" + number + "_lock.png", v.width, v.height, [&v](cairo_t* cr) {
                        silhouette(cr, hex(0x3A3160), [&] { drawWhole(cr, v); });
                      }});
    }
    const int w = v.width + 40, h = 90;
    list.push_back({"img_item_" + number + "_shadow.png", w, h,
                    [w, h](cairo_t* cr) { groundShadow(cr, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, 0.45); }});
  }
}

}  // namespace baker
