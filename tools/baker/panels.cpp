// The menu panels, 1120 x 1136: the left 480 points are the settings page
// (off screen until the settings button slides the panel), the right 640 the
// main page. Panel rows grow downwards here, so a layout height y is row
// 1136 - y: the bottom button row (y 45) is row 1091, the play button (y 180)
// row 956, the home vehicle (y 300) row 836, the characters' feet (y 430)
// row 706, the logo (y 889) row 247; the shop's vehicles stand at row 618.
// Also the 256 x 256 desktop icon.
#include <cmath>

#include "draw.h"
#include "picture.h"
#include "random.h"
#include "text.h"

namespace baker {

namespace {

constexpr int kPanelW = 1120, kPanelH = 1136, kPage = 480;

void verticalGradient(cairo_t* cr, double x, double y, double w, double h, Colour top, Colour bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The side page: the switches (y 950) and the feedback button (y 400) on
// the settings page, the photo and two share buttons on the results screen's
// share page. It serves both, so it carries no heading and no cards, only a
// night sky with soft glows and stars.
void settingsPage(cairo_t* cr) {
  verticalGradient(cr, 0, 0, kPage, kPanelH, pal::navy.lighter(0.1), pal::purple.darker(0.35));
  Scatter s(3);
  for (int i = 0; i < 7; ++i) {
    circlePath(cr, s.between(40, kPage - 40), s.between(80, kPanelH - 80), s.between(70, 150));
    fillPath(cr, pal::lilac.withAlpha(s.between(0.05, 0.1)));
  }
  for (int i = 0; i < 40; ++i) {
    circlePath(cr, s.between(10, kPage - 10), s.between(10, kPanelH - 10), s.between(1.5, 4));
    fillPath(cr, pal::white.withAlpha(s.between(0.2, 0.6)));
  }
  // A darker edge where the page meets the main page.
  cairo_rectangle(cr, kPage - 5, 0, 5, kPanelH);
  fillPath(cr, pal::outline.withAlpha(0.5));
}

void sunburst(cairo_t* cr, double cx, double cy, double reach, Colour c) {
  for (int i = 0; i < 16; i += 2) {
    const double a0 = i * M_PI / 8, a1 = (i + 1) * M_PI / 8;
    polygonPath(cr, {{cx, cy}, {cx + reach * std::cos(a0), cy + reach * std::sin(a0)},
                     {cx + reach * std::cos(a1), cy + reach * std::sin(a1)}});
  }
  fillPath(cr, c);
}

void skyline(cairo_t* cr, double x0, double x1, double baseRow, uint32_t seed, Colour c) {
  Scatter s(seed);
  for (double x = x0; x < x1;) {
    const double w = s.between(50, 100), h = s.between(80, 220);
    cairo_rectangle(cr, x, baseRow - h, w, h + 4);
    fillPath(cr, c);
    for (double wy = baseRow - h + 16; wy < baseRow - 10; wy += 24) {
      for (double wx = x + 10; wx < x + w - 14; wx += 20) {
        if (s.between(0, 1) < 0.5) {
          cairo_rectangle(cr, wx, wy, 9, 11);
          fillPath(cr, pal::skyHaze.withAlpha(0.7));
        }
      }
    }
    x += w + s.between(0, 10);
  }
}

// The strip along the bottom that the button row sits on (its icons at x
// 83 to 557, 90 wide): a stitched seam along its top and a row of small
// studs between the icons' places, so the bar is not a bare block where a
// screen has only one or two icons.
void buttonBand(cairo_t* cr) {
  roundedRect(cr, kPage + 10, 1020, 620, 130, 40);
  paintShape(cr, pal::navy.withAlpha(0.85), 4);
  roundedRect(cr, kPage + 24, 1032, 592, 80, 30);
  const double dash[] = {10, 7};
  cairo_set_dash(cr, dash, 2, 0);
  setColour(cr, pal::lilac.withAlpha(0.45));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  for (double x = kPage + 60; x < kPanelW - 40; x += 37) {
    circlePath(cr, x, 1124, 3);
    fillPath(cr, pal::lilac.withAlpha(0.35));
  }
}

void homePanel(cairo_t* cr) {
  settingsPage(cr);
  const double left = kPage, w = kPanelW - kPage;
  verticalGradient(cr, left, 0, w, 760, pal::sky, pal::skyPale);
  cairo_save(cr);
  cairo_rectangle(cr, left, 0, w, kPanelH);
  cairo_clip(cr);
  sunburst(cr, 800, 247, 700, pal::white.withAlpha(0.12));
  skyline(cr, left - 20, kPanelW, 700, 9, pal::skyPale.darker(0.08));
  // Grass hill where the characters stand (their feet at row 706, behind
  // the road), and the road the vehicle rides; the hill's crest is well
  // above their feet, so behind a low vehicle they stand on grass, not in
  // the air.
  cairo_new_path(cr);
  cairo_move_to(cr, left, 690);
  cairo_curve_to(cr, 640, 628, 960, 628, kPanelW, 690);
  cairo_line_to(cr, kPanelW, kPanelH);
  cairo_line_to(cr, left, kPanelH);
  cairo_close_path(cr);
  paintFlat(cr, pal::grass);
  // Their soft ground shadows.
  for (double x : {730.0, 850.0}) groundShadow(cr, x, 706, 40, 9, 0.3);
  cairo_rectangle(cr, left, 800, w, 110);
  paintFlat(cr, pal::asphalt);
  cairo_rectangle(cr, left, 796, w, 10);
  cairo_rectangle(cr, left, 904, w, 10);
  fillPath(cr, pal::kerb);
  for (double x = left + 20; x < kPanelW; x += 90) {
    roundedRect(cr, x, 852, 48, 8, 4);
    fillPath(cr, pal::laneMark);
  }
  cairo_restore(cr);
  buttonBand(cr);
}

// The shop front's sign band, where the vehicle's name is written, and the
// awning under it.
constexpr double kSignTop = 100, kSignBottom = 236, kAwning = 250;

void shopPanel(cairo_t* cr) {
  settingsPage(cr);
  const double left = kPage, w = kPanelW - kPage;
  // Striped wallpaper, a display floor under the vehicles and an awning.
  verticalGradient(cr, left, 0, w, kPanelH, pal::lilac.lighter(0.3), pal::lilac);
  for (double x = left; x < kPanelW; x += 64) {
    cairo_rectangle(cr, x, 0, 32, 700);
  }
  fillPath(cr, pal::white.withAlpha(0.25));
  cairo_save(cr);
  cairo_rectangle(cr, left, 0, w, kPanelH);
  cairo_clip(cr);
  sunburst(cr, 800, 560, 600, pal::white.withAlpha(0.14));
  // The shop's dark fascia above the awning, with its sign band across the
  // whole front (rows 100 to 236): the vehicle's name (up to about 330
  // wide, two lines for the piggy bank, centred at row 165) reads on it,
  // clear of the back button and the coin counter above. Being the whole
  // front, it is no empty plate behind the results screen's header.
  verticalGradient(cr, left, 0, w, 254, pal::navy.darker(0.35), pal::purple.darker(0.45));
  cairo_rectangle(cr, left, kSignTop, w, kSignBottom - kSignTop);
  fillPath(cr, pal::navy.darker(0.15));
  cairo_rectangle(cr, left, kSignTop, w, 10);
  fillPath(cr, pal::white.withAlpha(0.08));
  for (double y : {kSignTop + 6, kSignBottom - 6}) {
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, kPanelW, y);
  }
  setColour(cr, pal::gold.withAlpha(0.6));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_rectangle(cr, left, kAwning - 4, w, 8);
  fillPath(cr, pal::outline);
  for (double x = left + 24; x < kPanelW; x += 48) {
    circlePath(cr, x, kSignBottom - 6, 5);
    fillPath(cr, pal::gold.withAlpha(0.9));
  }
  ellipsePath(cr, 800, 640, 380, 70);
  paintShape(cr, pal::purple.lighter(0.2), 4);
  ellipsePath(cr, 800, 628, 330, 48);
  paintFlat(cr, pal::lilac.lighter(0.2));
  cairo_rectangle(cr, left, 700, w, kPanelH - 700);
  paintFlat(cr, pal::purple.lighter(0.1));
  // The shop floor in front of the display: tiles running away to the back,
  // so the middle of the screen is a floor, not a flat block.
  for (int row = 0; row < 5; ++row) {
    const double y0 = 712 + row * row * 14 + row * 20, y1 = 712 + (row + 1) * (row + 1) * 14 + (row + 1) * 20;
    for (int col = -8; col < 8; ++col) {
      if ((row + col) % 2 == 0) continue;
      const double spread0 = 1.0 + row * 0.35, spread1 = 1.0 + (row + 1) * 0.35;
      polygonPath(cr, {{800 + col * 46 * spread0, y0}, {800 + (col + 1) * 46 * spread0, y0},
                       {800 + (col + 1) * 46 * spread1, y1}, {800 + col * 46 * spread1, y1}});
    }
  }
  fillPath(cr, pal::purple.darker(0.08).withAlpha(0.5));
  for (double x = left; x < kPanelW + 40; x += 80) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + 40, kAwning + 40, 40, 0, M_PI);
    cairo_close_path(cr);
    cairo_rectangle(cr, x, kAwning, 80, 40);
  }
  fillPath(cr, pal::red);
  for (double x = left + 40; x < kPanelW + 40; x += 160) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + 40, kAwning + 40, 40, 0, M_PI);
    cairo_close_path(cr);
    cairo_rectangle(cr, x, kAwning, 80, 40);
  }
  fillPath(cr, pal::white);
  cairo_restore(cr);
  buttonBand(cr);
}

void desktopIcon(cairo_t* cr) {
  roundedRect(cr, 8, 8, 240, 240, 52);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  verticalGradient(cr, 0, 0, 256, 256, pal::sky, pal::skyPale);
  cairo_translate(cr, 128, 150);
  cairo_rotate(cr, 50 * M_PI / 180);
  cairo_rectangle(cr, -220, -40, 440, 80);
  fillPath(cr, pal::asphalt);
  for (double x = -200; x < 220; x += 60) {
    roundedRect(cr, x, -4, 30, 8, 4);
    fillPath(cr, pal::laneMark);
  }
  cairo_restore(cr);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  withDropShadow(cr, 4, 6, 5, [&] {
    circlePath(cr, 128, 118, 62);
    paintShape(cr, pal::goldDark, 6);
    circlePath(cr, 128, 118, 46);
    paintShape(cr, pal::gold, 4);
  });
  drawLettering(cr, "L", 128, 120, {72, pal::white, 5, 0, false});
}

}  // namespace

void addPanelPictures(PictureList& list) {
  list.push_back({"img_home_bg.png", kPanelW, kPanelH, homePanel, true});
  list.push_back({"img_shop_bg.png", kPanelW, kPanelH, shopPanel, true});
  list.push_back({"icon.png", 256, 256, desktopIcon});
}

}  // namespace baker
