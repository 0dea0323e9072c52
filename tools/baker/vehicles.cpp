// The vehicles of the catalogue (ride/vehicle_catalogue.h, which names the
// pictures): each one's picture, its extra parts, its lock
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
#include "ride/vehicle_catalogue.h"
#include "vehicle_art.h"

namespace baker {

namespace {

// A part drawn over the vehicle (its catalogue row's overlay of the same
// place names it); offset is where its canvas's top-left corner lies on the
// vehicle's canvas (for the lock's silhouette).
struct PartArt {
  int width, height;
  void (*draw)(cairo_t*);  // none: the vehicle has no such part
  double offsetX, offsetY;
  bool inSilhouette;
};

constexpr PartArt kNoPart = {0, 0, nullptr, 0, 0, false};

// How a vehicle is drawn; the names of its pictures are in its catalogue row.
struct VehicleArt {
  int width, height;
  void (*draw)(cairo_t*);
  PartArt parts[2];  // overlay1, overlay2
};

// One per row of the vehicle catalogue, in its order.
constexpr VehicleArt kVehicleArt[] = {
    {340, 250, drawShoppingCart, {{340, 160, drawShoppingCartFront, 0, 0, true}, kNoPart}},
    {400, 110, drawMountainboard, {kNoPart, kNoPart}},
    {420, 230, drawBeerTank, {kNoPart, kNoPart}},
    {360, 360, drawScooter, {{90, 560, drawScooterFlag, 0, 0, false}, kNoPart}},
    {440, 360, drawPony, {{100, 120, drawKnightShield, 0, 0, false}, {300, 44, drawKnightLance, 0, 0, false}}},
    {440, 80, drawLongboard, {kNoPart, kNoPart}},
    {440, 300, drawBuggyRear,
     {{440, 300, drawBuggyFront, 0, 0, true}, {70, 70, drawBuggyBadge, 170 - 35, 300 - 107 - 35, true}}},
    {300, 300, drawSeegwayBase,
     {{300, 300, drawSeegwayColumn, 0, 0, true}, {70, 70, drawSeegwayHub, 175 - 35, 300 - 65 - 35, true}}},
    {440, 200, drawBanana, {kNoPart, kNoPart}},
    {440, 230, drawWoodenCarBack, {{440, 230, drawWoodenCarFront, 0, 0, true}, kNoPart}},
    {420, 260, drawBathtubBack, {{420, 260, drawBathtubFront, 0, 0, true}, kNoPart}},
    {420, 90, drawHoverboard, {kNoPart, kNoPart}},
    {420, 300, drawPiggyBank, {kNoPart, kNoPart}},
};
static_assert(sizeof kVehicleArt / sizeof kVehicleArt[0] == size_t(lanehop::kVehicleCount),
              "one drawing for each row of the vehicle catalogue");

// Each catalogue overlay has a drawing and each drawing an overlay.
constexpr bool partsMatchOverlays() {
  for (int i = 0; i < lanehop::kVehicleCount; ++i) {
    const lanehop::Vehicle& row = lanehop::kVehicles[i];
    const VehicleArt& art = kVehicleArt[i];
    if ((row.overlay1.picture != nullptr) != (art.parts[0].draw != nullptr)) return false;
    if ((row.overlay2.picture != nullptr) != (art.parts[1].draw != nullptr)) return false;
  }
  return true;
}
static_assert(partsMatchOverlays(), "a vehicle's drawn parts are the overlays of its catalogue row");

// A vehicle as the baker sees it: its row and its drawing.
struct Vehicle {
  const lanehop::Vehicle& row;
  const VehicleArt& art;
  const char* partName(int i) const { return i == 0 ? row.overlay1.picture : row.overlay2.picture; }
};

// The whole vehicle as one shape: its picture and the parts that belong to
// its outline (not the knight's gear or the pennant).
void drawWhole(cairo_t* cr, const Vehicle& v) {
  v.art.draw(cr);
  for (const PartArt& p : v.art.parts) {
    if (!p.draw || !p.inSilhouette) continue;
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
  const int width = v.art.width, height = v.art.height;
  cairo_save(cr);
  cairo_translate(cr, width / 2.0, height);
  cairo_scale(cr, kLockedScale, kLockedScale);
  cairo_translate(cr, -width / 2.0, -height);
  silhouette(cr, hex(0x3A3160), [&] { drawWhole(cr, v); });
  cairo_restore(cr);
  // A padlock that reads at a glance: half the vehicle's smaller side, at
  // least 80, but never taller than the picture (from its shackle's top,
  // 0.82 of its size above its centre, to its body's foot, 0.44 below).
  const double size = std::min(std::max(80.0, std::min(width, height) * 0.5), (height - 8) / 1.26);
  const double centre = std::max(height * 0.55, 4 + size * 0.82);
  padlock(cr, width / 2.0, std::min(centre, height - 4 - size * 0.44), size);
}

}  // namespace

void addVehiclePictures(PictureList& list) {
  for (int type = 0; type < lanehop::kVehicleCount; ++type) {
    const Vehicle v{lanehop::kVehicles[type], kVehicleArt[type]};
    list.push_back({v.row.body, v.art.width, v.art.height, v.art.draw});
    for (int i = 0; i < 2; ++i) {
      const PartArt& p = v.art.parts[i];
      if (p.draw) list.push_back({v.partName(i), p.width, p.height, p.draw});
    }
    if (v.row.lock) list.push_back({v.row.lock, v.art.width, v.art.height, [v](cairo_t* cr) { lockedLook(cr, v); }});
    const int w = v.art.width + 40, h = 90;
    list.push_back({v.row.shadow, w, h,
                    [w](cairo_t* cr) { groundShadow(cr, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, 0.45); }});
  }
}

void addVehiclePictureNames(std::vector<std::string>& names) {
  for (const lanehop::Vehicle& row : lanehop::kVehicles) {
    for (const char* name : {row.body, row.overlay1.picture, row.overlay2.picture, row.lock, row.shadow})
      if (name) names.push_back(name);
  }
}

}  // namespace baker
