// Houses are stacked from interchangeable parts: a ground storey, an upper
// floor and a roof, all as wide so any three stand flush on each other, and
// one window on each, centred across it with its top edge on the part's top
// edge. Every window is narrower and lower than every part it may land on.
// The parts are drawn on a 250-wide slot and baked smaller, with a veil of
// the sky's haze over them: the houses stand behind the street, so they are
// smaller than the things of the ride, their lines lighter and their colours
// a little towards the sky.
#include <cmath>
#include <functional>
#include <string>

#include "draw.h"
#include "picture.h"
#include "random.h"

namespace baker {

namespace {

constexpr int kSlotW = 250;
constexpr int kGroundH = 170, kFloorH = 130, kRoofH = 110;
constexpr double kBakedScale = 0.78;  // of the 250-wide drawing
constexpr double kHaze = 0.2;         // how far the colours go towards the sky

struct Facade {
  Colour wall;
  int texture;  // 0 bricks, 1 plain stucco, 2 siding boards, 3 stone blocks
};

const Facade kFacades[] = {
    {pal::brick, 0}, {pal::cream, 1}, {pal::teal.lighter(0.25), 2}, {pal::peach, 3}};

void wallTexture(cairo_t* cr, const Facade& f, int h, uint32_t seed) {
  Scatter s(seed);
  const Colour line = f.wall.darker(0.18).withAlpha(0.7);
  setColour(cr, line);
  cairo_set_line_width(cr, 2);
  switch (f.texture) {
    case 0:
      for (int row = 0; row * 14 < h; ++row) {
        const double y = row * 14.0;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kSlotW, y);
        for (double x = (row % 2) * 16; x < kSlotW; x += 32) {
          cairo_move_to(cr, x, y);
          cairo_line_to(cr, x, y + 14);
        }
      }
      cairo_stroke(cr);
      break;
    case 1:
      for (int i = 0; i < 14; ++i) {
        circlePath(cr, s.between(10, kSlotW - 10), s.between(10, h - 10), s.between(2, 5));
        fillPath(cr, f.wall.darker(0.08));
      }
      break;
    case 2:
      for (double y = 12; y < h; y += 16) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kSlotW, y);
      }
      cairo_stroke(cr);
      break;
    default:
      for (double y = 0; y < h; y += 34) {
        for (double x = (static_cast<int>(y / 34) % 2) * 30 - 30; x < kSlotW; x += 60) roundedRect(cr, x + 2, y + 2, 56, 30, 6);
      }
      cairo_stroke(cr);
      break;
  }
}

void storey(cairo_t* cr, const Facade& f, int h, bool ground, uint32_t seed) {
  cairo_rectangle(cr, 2, 0, kSlotW - 4, h);
  paintFlat(cr, f.wall);
  cairo_save(cr);
  cairo_rectangle(cr, 2, 0, kSlotW - 4, h);
  cairo_clip(cr);
  wallTexture(cr, f, h, seed);
  cairo_restore(cr);
  // Light falls from the left: the right side steps back into shade.
  cairo_rectangle(cr, kSlotW - 22, 0, 20, h);
  fillPath(cr, pal::outline.withAlpha(0.12));
  if (ground) {
    cairo_rectangle(cr, 2, h - 18, kSlotW - 4, 18);
    paintShape(cr, f.wall.darker(0.3), 3);
  } else {
    // A ledge along the bottom separates it from the storey below.
    cairo_rectangle(cr, 0, h - 9, kSlotW, 9);
    paintShape(cr, pal::cream.darker(0.08), 3);
  }
  cairo_move_to(cr, 2, 0);
  cairo_line_to(cr, 2, h);
  cairo_move_to(cr, kSlotW - 2, 0);
  cairo_line_to(cr, kSlotW - 2, h);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, kThinLine);
  cairo_stroke(cr);
}

// Roofs keep a flat top at least 110 wide in the middle for their window.
void roofShape(cairo_t* cr, int kind) {
  switch (kind) {
    case 0:  // mansard
      polygonPath(cr, {{4, kRoofH - 2}, {60, 4}, {190, 4}, {246, kRoofH - 2}});
      break;
    case 1:  // rounded gable with a flat crest
      cairo_new_path(cr);
      cairo_move_to(cr, 2, kRoofH - 2);
      cairo_curve_to(cr, 30, 40, 50, 4, 125, 4);
      cairo_curve_to(cr, 200, 4, 220, 40, 248, kRoofH - 2);
      cairo_close_path(cr);
      break;
    default:  // flat roof with a parapet and a raised middle
      polygonPath(cr, {{4, kRoofH - 2}, {4, 50}, {64, 50}, {64, 4}, {186, 4}, {186, 50}, {246, 50}, {246, kRoofH - 2}});
      break;
  }
}

// Rows of round-ended shingles, each row offset by half a shingle, with the
// shade under every row; `c` is the roof's colour. Clipped to the roof by
// the caller.
void shingles(cairo_t* cr, Colour c) {
  constexpr double kRow = 15, kShingle = 22;
  for (int row = 0; row * kRow < kRoofH; ++row) {
    const double y = 8 + row * kRow, shift = row % 2 ? kShingle / 2 : 0;
    cairo_rectangle(cr, 0, y - 2, kSlotW, 3);
    fillPath(cr, c.darker(0.25).withAlpha(0.55));
    for (double x = -kShingle + shift; x < kSlotW + kShingle; x += kShingle) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + kShingle / 2, y + kRow - kShingle / 2, kShingle / 2 - 1, 0, M_PI);
    }
    setColour(cr, c.darker(0.2).withAlpha(0.45));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The light catches the left half of each row.
    cairo_rectangle(cr, 0, y + 1, kSlotW, 3);
    fillPath(cr, c.lighter(0.25).withAlpha(0.35));
  }
}

// A flat roof: tar-paper strips and a vent.
void flatRoofing(cairo_t* cr, Colour c) {
  for (double y = 14; y < kRoofH - 10; y += 12) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, kSlotW, y);
  }
  setColour(cr, c.darker(0.18).withAlpha(0.5));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Coping stones along the parapet tops.
  for (double x = 6; x < 62; x += 14) cairo_rectangle(cr, x, 50, 12, 6);
  for (double x = 188; x < 244; x += 14) cairo_rectangle(cr, x, 50, 12, 6);
  for (double x = 66; x < 184; x += 14) cairo_rectangle(cr, x, 4, 12, 6);
  fillPath(cr, pal::cream.darker(0.12));
  roundedRect(cr, 28, 62, 14, 24, 3);
  paintShape(cr, pal::steelDark, 2.5);
}

void roof(cairo_t* cr, int kind) {
  const Colour tiles[] = {pal::navy.lighter(0.25), pal::brickDark, pal::teal.darker(0.1)};
  const Colour c = tiles[kind];
  roofShape(cr, kind);
  cairo_path_t* shape = cairo_copy_path(cr);
  paintShape(cr, c);
  cairo_save(cr);
  cairo_append_path(cr, shape);
  cairo_clip(cr);
  if (kind == 2) {
    flatRoofing(cr, c);
  } else {
    shingles(cr, c);
    // The ridge cap along the crest.
    cairo_rectangle(cr, 0, 2, kSlotW, 7);
    fillPath(cr, c.darker(0.3));
  }
  cairo_restore(cr);
  // The outline again over the detail, so the edge stays clean.
  cairo_append_path(cr, shape);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, kThinLine);
  cairo_stroke(cr);
  cairo_path_destroy(shape);
  // The gutter, with its shade on the wall below.
  cairo_rectangle(cr, 0, kRoofH - 10, kSlotW, 10);
  paintShape(cr, pal::cream.darker(0.1), 3);
  if (kind != 2) {
    // A brick chimney with its cap.
    roundedRect(cr, 190, 10, 22, 38, 3);
    paintShape(cr, pal::brick, 3);
    cairo_move_to(cr, 190, 24);
    cairo_line_to(cr, 212, 24);
    cairo_move_to(cr, 190, 36);
    cairo_line_to(cr, 212, 36);
    setColour(cr, pal::brickDark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    roundedRect(cr, 186, 4, 30, 8, 2);
    paintShape(cr, pal::steelDark, 3);
  }
}

void paneWindow(cairo_t* cr, double x, double y, double w, double h, Colour frame, bool cross) {
  roundedRect(cr, x, y, w, h, 6);
  paintShape(cr, frame, 3);
  roundedRect(cr, x + 6, y + 6, w - 12, h - 12, 3);
  paintShape(cr, pal::glass, 2.5);
  polygonPath(cr, {{x + 10, y + h - 14}, {x + w * 0.45, y + 10}, {x + w * 0.6, y + 10}, {x + 16, y + h - 10}});
  fillPath(cr, pal::white.withAlpha(0.45));
  if (cross) {
    cairo_move_to(cr, x + w / 2, y + 6);
    cairo_line_to(cr, x + w / 2, y + h - 6);
    cairo_move_to(cr, x + 6, y + h * 0.45);
    cairo_line_to(cr, x + w - 6, y + h * 0.45);
    setColour(cr, frame);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
}

// Ground windows: shop fronts and doors under an awning on the top edge.
void groundWindow(cairo_t* cr, int kind) {
  const Colour awnings[] = {pal::red, pal::teal, pal::yellow, pal::purple, pal::orange, pal::blue, pal::rose};
  const Colour a = awnings[kind];
  const bool door = kind % 2 == 1;
  if (door) {
    paneWindow(cr, 16, 34, 92, 70, pal::white, true);
    roundedRect(cr, 124, 34, 60, 94, 6);
    paintShape(cr, pal::woodDark, 3);
    circlePath(cr, 134, 84, 4);
    fillPath(cr, pal::gold);
  } else {
    paneWindow(cr, 16, 34, 168, 80, pal::white, kind % 3 == 0);
  }
  // Striped awning.
  polygonPath(cr, {{4, 4}, {196, 4}, {190, 34}, {10, 34}});
  paintShape(cr, pal::white, 3);
  cairo_save(cr);
  polygonPath(cr, {{4, 4}, {196, 4}, {190, 34}, {10, 34}});
  cairo_clip(cr);
  for (double x = 4; x < 200; x += 32) cairo_rectangle(cr, x, 0, 16, 40);
  fillPath(cr, a);
  cairo_restore(cr);
  for (double x = 10; x < 190; x += 30) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + 15, 34, 15, 0, M_PI);
    cairo_close_path(cr);
  }
  paintShape(cr, a, 3);
}

// Upper windows: a transparent band on top so the wall shows above them.
void floorWindow(cairo_t* cr, int kind) {
  const Colour frames[] = {pal::white, pal::cream, pal::navy.lighter(0.3), pal::white, pal::yellow, pal::mint, pal::white};
  const Colour f = frames[kind];
  if (kind < 3) {
    paneWindow(cr, 14, 18, 70, 72, f, true);
    paneWindow(cr, 106, 18, 70, 72, f, true);
  } else if (kind < 5) {
    paneWindow(cr, 20, 18, 150, 66, f, kind == 3);
  } else {
    for (double x : {8.0, 68.0, 128.0}) paneWindow(cr, x, 20, 54, 70, f, false);
  }
  if (kind % 2 == 0) {
    // Flower boxes under the panes.
    roundedRect(cr, 10, 86, 170, 12, 4);
    paintShape(cr, pal::woodDark, 3);
    for (double x = 22; x < 176; x += 20) {
      circlePath(cr, x, 84, 6);
      paintShape(cr, x > 90 ? pal::rose : pal::yellow, 2);
    }
  }
}

void roofWindow(cairo_t* cr, int kind) {
  const Colour frames[] = {pal::white, pal::cream, pal::yellow, pal::white, pal::mint, pal::peach};
  if (kind % 2 == 0) {
    circlePath(cr, 42, 40, 32);
    paintShape(cr, frames[kind], 3);
    circlePath(cr, 42, 40, 23);
    paintShape(cr, pal::glass, 2.5);
    cairo_move_to(cr, 42, 17);
    cairo_line_to(cr, 42, 63);
    cairo_move_to(cr, 19, 40);
    cairo_line_to(cr, 65, 40);
    setColour(cr, frames[kind]);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  } else {
    // A little dormer with its own pointed cap.
    polygonPath(cr, {{6, 30}, {42, 4}, {78, 30}});
    paintShape(cr, pal::brickDark, 3);
    paneWindow(cr, 16, 28, 52, 44, frames[kind], kind == 3);
  }
}

// A house part drawn at the slot's size, baked smaller and veiled; storeys
// stand edge to edge on one another.
void addPart(PictureList& list, const std::string& name, int w, int h, std::function<void(cairo_t*)> draw,
             bool edgeToEdge = false) {
  const int bakedW = static_cast<int>(std::lround(w * kBakedScale));
  const int bakedH = static_cast<int>(std::lround(h * kBakedScale));
  list.push_back({name, bakedW, bakedH, [=](cairo_t* cr) {
                    cairo_save(cr);
                    cairo_scale(cr, double(bakedW) / w, double(bakedH) / h);
                    draw(cr);
                    cairo_restore(cr);
                    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
                    setColour(cr, pal::skyHaze.withAlpha(kHaze));
                    cairo_paint(cr);
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                  },
                  edgeToEdge});
}

}  // namespace

void addHousePictures(PictureList& list) {
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    addPart(list, "ground" + n + ".png", kSlotW, kGroundH,
            [i](cairo_t* cr) { storey(cr, kFacades[i], kGroundH, true, 40 + i); }, true);
    addPart(list, "floor" + n + ".png", kSlotW, kFloorH,
            [i](cairo_t* cr) { storey(cr, kFacades[(i + 1) % 4], kFloorH, false, 50 + i); }, true);
  }
  for (int i = 0; i < 3; ++i) {
    addPart(list, "roof" + std::to_string(i + 1) + ".png", kSlotW, kRoofH, [i](cairo_t* cr) { roof(cr, i); }, true);
  }
  for (int i = 0; i < 7; ++i) {
    const std::string n = std::to_string(i + 1);
    addPart(list, "win_ground" + n + ".png", 200, 130, [i](cairo_t* cr) { groundWindow(cr, i); });
    addPart(list, "win" + n + ".png", 190, 100, [i](cairo_t* cr) { floorWindow(cr, i); });
  }
  for (int i = 0; i < 6; ++i) {
    addPart(list, "win_roof" + std::to_string(i + 1) + ".png", 84, 76, [i](cairo_t* cr) { roofWindow(cr, i); });
  }
}

}  // namespace baker
