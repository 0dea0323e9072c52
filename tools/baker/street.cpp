// The street and its backdrop. The road strip's tiles are 840 long (laid 635
// apart, wrapped 568.5 apart) and 240 across: lane 1 runs 25 below the tile's
// centre line, lane 2 45 above it, with room for the items' shadows. Grass
// tiles (568.5 apart) are 900 long and road tiles 840, so a tile wraps only
// once it is off the screen and the next one always covers the band behind
// it. Everything on both repeats every 568.5 along the tile, so where two
// tiles overlap their dashes, grit and tufts meet exactly. City tiles (780
// apart, tilted 6 degrees) are longer than their spacing so no gap opens.
// Sky, grass and city have no outline: they sit back behind the outlined
// things of the ride.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "draw.h"
#include "picture.h"
#include "random.h"

namespace baker {

namespace {

constexpr int kRoadW = 840, kRoadH = 240, kGrassW = 900, kGrassH = 360;
// The step a strip tile is moved on by when it wraps: the period of all the
// detail on road and grass tiles.
constexpr double kWrapStep = 568.5;
// Lane dashes: seven to a wrap step.
constexpr double kDashPeriod = kWrapStep / 7;

// Calls `at(x)` for each copy of a detail at x (0 <= x < kWrapStep) that
// falls on a tile `width` long, so the tile repeats every wrap step.
template <typename At>
void repeatAlong(double x, double width, double reach, At at) {
  for (double copy = x - kWrapStep; copy < width + reach; copy += kWrapStep) {
    if (copy > -reach) at(copy);
  }
}
// Rows of the road picture (y grows downwards; the tile's centre line is row 120).
constexpr double kLane2Row = 120 - 45, kLane1Row = 120 + 25, kMiddleRow = 120 - 10;

// Tiles repeat along the road, so their shading runs only across it: a
// sideways gradient would show a seam at every join.
void acrossGradient(cairo_t* cr, double y, double h, Colour c) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  const Colour top = c.lighter(0.12), bottom = c.darker(0.1);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, 0, y, kRoadW, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void road(cairo_t* cr) {
  // Far kerb and pavement (the houses stand behind it), asphalt, near kerb.
  acrossGradient(cr, 0, 14, pal::kerb);
  cairo_rectangle(cr, 0, 12, kRoadW, 6);
  fillPath(cr, pal::kerb.darker(0.25));
  acrossGradient(cr, 18, 200, pal::asphalt);
  acrossGradient(cr, 218, 22, pal::kerb);
  cairo_rectangle(cr, 0, 218, kRoadW, 4);
  fillPath(cr, pal::outline.withAlpha(0.35));
  for (double x = 0; x < kRoadW; x += kDashPeriod) {
    cairo_rectangle(cr, x, 222, 2, 18);
    cairo_rectangle(cr, x + kDashPeriod / 2, 0, 2, 12);
  }
  fillPath(cr, pal::kerb.darker(0.2));
  // Speckles of grit in the asphalt, the same every wrap step.
  Scatter s(7);
  for (int i = 0; i < 160; ++i) {
    const double x = s.between(0, kWrapStep), y = s.between(24, 212), r = s.between(1, 2.5);
    const Colour c = (i % 2 ? pal::asphalt.lighter(0.2) : pal::asphaltDark).withAlpha(0.6);
    repeatAlong(x, kRoadW, r, [&](double at) {
      circlePath(cr, at, y, r);
      fillPath(cr, c);
    });
  }
  // Pale edge lines and the dashed line between the lanes.
  for (double row : {26.0, 208.0}) {
    cairo_rectangle(cr, 0, row, kRoadW, 4);
    fillPath(cr, pal::laneMark.withAlpha(0.75));
  }
  for (double x = 10; x < kRoadW; x += kDashPeriod) {
    roundedRect(cr, x, kMiddleRow - 4, 45, 8, 4);
    fillPath(cr, pal::laneMark);
  }
  // Faint wear lines along each lane, where the wheels run.
  for (double row : {kLane2Row, kLane1Row}) {
    cairo_rectangle(cr, 0, row + 6, kRoadW, 10);
    fillPath(cr, pal::asphaltDark.withAlpha(0.25));
  }
}

// A grass tuft: three blades fanning out of one root, turned back by `turn`
// degrees so it stands upright on a tile the screen shows turned by that much.
void tuft(cairo_t* cr, double x, double y, double t, double turn, Colour c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -turn * M_PI / 180);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, -t * 0.2, -t * 0.4, -t * 0.5, -t * 0.7, -t * 0.75, -t * 0.85);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, t * 0.05, -t);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, t * 0.2, -t * 0.4, t * 0.45, -t * 0.6, t * 0.7, -t * 0.7);
  cairo_restore(cr);
  setColour(cr, c);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// `period` 0: scattered once over the tile; otherwise repeated every period.
// `turn`: how far the screen turns the tile clockwise (degrees).
void grassTile(cairo_t* cr, int w, int h, uint32_t seed, double period, double turn) {
  cairo_rectangle(cr, 0, 0, w, h);
  fillPath(cr, pal::grass);
  const double span = period > 0 ? period : w;
  const auto place = [&](double x, double reach, auto draw) {
    if (period > 0) repeatAlong(x, w, reach, draw);
    else draw(x);
  };
  Scatter s(seed);
  // Soft lighter and darker patches, mown stripes seen from afar.
  for (int i = 0; i < span * h / 24000; ++i) {
    const double x = s.between(0, span), y = s.between(0, h), r = s.between(30, 60);
    const Colour c = (i % 2 ? pal::grassLight : pal::grassDark).withAlpha(0.18);
    place(x, r * 1.6, [&](double at) {
      ellipsePath(cr, at, y, r * 1.6, r);
      fillPath(cr, c);
    });
  }
  for (int i = 0; i < span * h / 900; ++i) {
    const double x = s.between(0, span), y = s.between(10, h - 4), t = s.between(6, 12);
    const Colour c = (i % 3 ? pal::grassDark : pal::grassLight).withAlpha(0.8);
    place(x, 14, [&](double at) { tuft(cr, at, y, t, turn, c); });
  }
  for (int i = 0; i < span * h / 9000; ++i) {
    const double x = s.between(10, span - 10), y = s.between(10, h - 10);
    const Colour c = i % 2 ? pal::white : pal::yellow;
    place(x, 6, [&](double at) {
      for (int petal = 0; petal < 5; ++petal) {
        const double a = petal * 2 * M_PI / 5;
        circlePath(cr, at + 3.2 * std::cos(a), y + 3.2 * std::sin(a), 2.4);
      }
      fillPath(cr, c);
      circlePath(cr, at, y, 1.8);
      fillPath(cr, pal::gold);
    });
  }
}

// The city strip turns 50 degrees and each tile -6 inside it, so a tile's
// rows lean 44 degrees on screen. Each tower is drawn turned back by those 44
// degrees, so it stands upright on screen, its foot on the tile's bottom edge
// and its base continued below the edge so the edge cuts it. Towers repeat
// every 780 (the tiles' spacing) so neighbouring tiles show the same skyline
// where they overlap.
constexpr double kCityW = 840, kCityH = 300, kCityRepeat = 780, kScreenTurn = 44 * M_PI / 180;

void cityTower(cairo_t* cr, double foot, double w, double h, bool antenna, Colour c, double windowAlpha,
               Scatter& s) {
  cairo_save(cr);
  cairo_translate(cr, foot, kCityH);
  cairo_rotate(cr, -kScreenTurn);
  cairo_rectangle(cr, 0, -h, w, h + w * 1.1);
  fillPath(cr, c);
  if (antenna) {
    cairo_rectangle(cr, w * 0.45, -h - 34, 5, 34);
    fillPath(cr, c);
  }
  for (double wy = -h + 14; wy < w * 1.1 - 12; wy += 22) {
    for (double wx = 10; wx < w - 14; wx += 18) {
      if (s.between(0, 1) < 0.55) {
        cairo_rectangle(cr, wx, wy, 8, 10);
        fillPath(cr, pal::skyHaze.withAlpha(windowAlpha));
      }
    }
  }
  cairo_restore(cr);
}

void city(cairo_t* cr) {
  // Two rows of pale towers, the far row taller and paler, the near row a
  // little stronger. The tallest a tower may be keeps its top corner inside
  // the tile's top edge.
  for (int row = 0; row < 2; ++row) {
    Scatter s(11 + row);
    const Colour c = row == 0 ? pal::skyPale : pal::skyPale.darker(0.12);
    struct Tower {
      double foot, w, h;
      bool antenna;
    };
    std::vector<Tower> towers;
    for (double foot = row == 0 ? 0 : 40; foot < kCityRepeat;) {
      const double w = s.between(60, 110);
      const double highest = (kCityH - 40 - w * std::sin(kScreenTurn)) / std::cos(kScreenTurn);
      const double h = std::min(highest, row == 0 ? s.between(200, 360) : s.between(90, 240));
      towers.push_back({foot, w, h, s.between(0, 1) < 0.4});
      foot += w * s.between(1.1, 1.5);
    }
    // Each tower once more a repeat to the left and right, so the skyline
    // runs on across both ends.
    for (double shift : {-kCityRepeat, 0.0, kCityRepeat}) {
      Scatter windows(31 + row);
      for (const Tower& t : towers) {
        cityTower(cr, t.foot + shift, t.w, t.h, t.antenna, c, row == 0 ? 0.6 : 0.8, windows);
      }
    }
  }
}

// The sky behind the city, stretched over the whole screen: deep blue at
// the top to haze at the horizon, a warm glow of the sun high on the right
// and long thin streaks of high cloud.
constexpr int kSkyW = 160, kSkyH = 284;

void skyTile(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kSkyH);
  cairo_pattern_add_color_stop_rgb(g, 0, pal::sky.r, pal::sky.g, pal::sky.b);
  cairo_pattern_add_color_stop_rgb(g, 0.55, pal::skyPale.r, pal::skyPale.g, pal::skyPale.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::skyHaze.r, pal::skyHaze.g, pal::skyHaze.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_pattern_t* sun = cairo_pattern_create_radial(128, 40, 4, 128, 40, 110);
  cairo_pattern_add_color_stop_rgba(sun, 0, 1, 0.97, 0.85, 0.7);
  cairo_pattern_add_color_stop_rgba(sun, 0.3, 1, 0.93, 0.8, 0.25);
  cairo_pattern_add_color_stop_rgba(sun, 1, 1, 0.93, 0.8, 0);
  cairo_set_source(cr, sun);
  cairo_paint(cr);
  cairo_pattern_destroy(sun);
  // No thin haze lines: the ride stretches this tile over the whole sky,
  // where any of them becomes a light streak right across it.
}

void bushShape(cairo_t* cr, double w, double h, uint32_t seed, Colour c, double line) {
  // Overlapping round clumps on a flat foot, lit from the upper left.
  Scatter s(seed);
  const int clumps = 3 + static_cast<int>(w / 90);
  cairo_new_path(cr);
  for (int i = 0; i < clumps; ++i) {
    const double t = (i + 0.5) / clumps;
    const double r = h * s.between(0.32, 0.42);
    const double cx = w * (0.12 + 0.76 * t), cy = h - r - line - h * 0.25 * std::sin(t * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  }
  cairo_new_sub_path(cr);
  roundedRect(cr, w * 0.08, h * 0.45, w * 0.84, h * 0.55 - line, h * 0.2);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Stroke the union's outline first, then fill over it, so inner edges vanish.
  cairo_push_group(cr);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, line * 2);
  cairo_stroke_preserve(cr);
  paintFlat(cr, c);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  for (int i = 0; i < clumps * 2; ++i) {
    circlePath(cr, s.between(w * 0.15, w * 0.85), s.between(h * 0.25, h * 0.7), h * 0.05);
    fillPath(cr, c.lighter(0.35).withAlpha(0.8));
  }
}

void streetLamp(cairo_t* cr) {
  roundedRect(cr, 14, 30, 8, 262, 4);
  paintShape(cr, pal::navy.lighter(0.2), 3);
  roundedRect(cr, 8, 280, 20, 16, 4);
  paintShape(cr, pal::navy, 3);
  cairo_new_path(cr);
  cairo_move_to(cr, 4, 30);
  cairo_curve_to(cr, 4, 8, 32, 8, 32, 30);
  cairo_close_path(cr);
  paintShape(cr, pal::navy.lighter(0.2), 3);
  ellipsePath(cr, 18, 31, 11, 4);
  fillPath(cr, pal::yellow);
}

// A cumulus of overlapping puffs: a bright, lit crown, a cooler shaded
// belly and a flat base. Clouds drift over the ride's counters, so the whole
// cloud is a little see-through: the numbers show through it.
constexpr double kCloudAlpha = 0.72;

void cloudPuffs(cairo_t* cr, double dx, double dy, double grow) {
  const double puffs[][3] = {{62, 92, 34}, {112, 66, 46}, {170, 56, 52}, {226, 76, 40}, {262, 100, 26}, {34, 106, 22}};
  cairo_new_path(cr);
  for (const auto& p : puffs) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, p[0] + dx, p[1] + dy, p[2] + grow, 0, 2 * M_PI);
  }
  cairo_new_sub_path(cr);
  roundedRect(cr, 14 + dx - grow, 92 + dy - grow, 272 + 2 * grow, 34 + 2 * grow, 17 + grow);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void cloud(cairo_t* cr) {
  cairo_push_group(cr);
  // Belly: the whole shape in the cool shade colour...
  cloudPuffs(cr, 0, 0, 0);
  setColour(cr, pal::skyHaze.darker(0.14));
  cairo_fill(cr);
  // ...and the lit crown, the same shape a little up and to the left, kept
  // inside the outline.
  cloudPuffs(cr, 0, 0, 0);
  cairo_clip(cr);
  cloudPuffs(cr, -6, -10, -2);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 10, 0, 120);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::skyHaze.lighter(0.5).r, pal::skyHaze.lighter(0.5).g, pal::skyHaze.lighter(0.5).b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // A few soft highlights on the tops of the puffs.
  for (const auto& h : {std::array<double, 3>{104, 44, 16}, {164, 30, 18}, {220, 54, 12}}) {
    circlePath(cr, h[0], h[1], h[2]);
    fillPath(cr, pal::white.withAlpha(0.6));
  }
  cairo_reset_clip(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, kCloudAlpha);
}

}  // namespace

void addStreetPictures(PictureList& list) {
  // The strips the ride turns 50 degrees whose long edges show: the road's,
  // against the houses and the grass, and the city's. The grass's lie under
  // the road and off the screen, so it stays wholly opaque (drawn without
  // blending, and hiding what lies under it).
  list.push_back({"road.png", kRoadW, kRoadH, road, true, true});
  list.push_back({"grass.png", kGrassW, kGrassH, [](cairo_t* cr) { grassTile(cr, kGrassW, kGrassH, 3, kWrapStep, 50); }, true});
  list.push_back({"tile_grass.png", 100, 100, [](cairo_t* cr) { grassTile(cr, 100, 100, 5, 0, 0); }, true});
  list.push_back({"back_city.png", int(kCityW), int(kCityH), city, true, true});
  list.push_back({"sky_tile.png", kSkyW, kSkyH, skyTile, true});
  list.push_back({"back_bush.png", 140, 84, [](cairo_t* cr) { bushShape(cr, 140, 84, 21, pal::leaf, 3); }});
  list.push_back({"back_pole.png", 36, 300, streetLamp});
  list.push_back({"cloud.png", 300, 140, cloud});
  const Colour foreColours[] = {pal::leaf, pal::grassDark, pal::leaf.darker(0.1)};
  for (int i = 0; i < 3; ++i) {
    const int w = 300 + 40 * i, h = 190 + 20 * i;
    list.push_back({"fore_bush" + std::to_string(i) + ".png", w, h,
                    [=](cairo_t* cr) { bushShape(cr, w, h, 30 + i, foreColours[i], 4); }});
  }
}

}  // namespace baker
