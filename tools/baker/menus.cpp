// Menu controls sized for the 640-wide screen: round 90-point icons for the
// bottom row (centres at y 45, so at most 90 high), the 240 x 130 play button (y 180), banner
// buttons that carry a 50-point label, the settings switches and push
// buttons, the ride's header, touch-pad buttons and the results screen's
// banner, easel and photo frame.
#include <string>

#include "draw.h"
#include "icons.h"
#include "picture.h"
#include "text.h"

namespace baker {

namespace {

using Glyph = void (*)(cairo_t*, double, double, double, Colour);

// A round badge with a white glyph, lifted by a drop shadow.
Picture roundIcon(const std::string& name, Colour badge, Glyph glyph) {
  return {name, 90, 90, [=](cairo_t* cr) {
            withDropShadow(cr, 2, 3, 2, [&] {
              circlePath(cr, 43, 42, 38);
              paintShape(cr, badge, 4);
              circlePath(cr, 43, 42, 30);
              setColour(cr, pal::white.withAlpha(0.25));
              cairo_set_line_width(cr, 3);
              cairo_stroke(cr);
              glyph(cr, 43, 42, 50, pal::white);
            });
          }};
}

// A pill-shaped button; `pressed` sinks it and darkens it. `corner` < 0 makes
// the ends fully round; a smaller corner leaves a long label room at the ends.
void pill(cairo_t* cr, double w, double h, Colour c, bool pressed, double corner = -1) {
  const double drop = pressed ? 2 : 0;
  const Colour face = pressed ? c.darker(0.15) : c;
  const double faceH = h - 14, r = corner < 0 ? faceH / 2 : corner;
  withDropShadow(cr, 3, pressed ? 2 : 5, 3, [&] {
    roundedRect(cr, 4, 4 + drop, w - 12, faceH, r);
    paintShape(cr, face, 4);
    roundedRect(cr, 18, 10 + drop, w - 40, faceH * 0.3, faceH * 0.15);
    fillPath(cr, pal::white.withAlpha(0.25));
  });
}

Picture pillButton(const std::string& name, int w, int h, Colour c, bool pressed, double corner = -1) {
  return {name, w, h, [=](cairo_t* cr) { pill(cr, w, h, c, pressed, corner); }};
}

// The price button: a pill with a coin at its left end (the price is a label).
Picture priceButton(const std::string& name, bool pressed) {
  return {name, 300, 104, [=](cairo_t* cr) {
            pill(cr, 300, 104, pal::red, pressed);
            circlePath(cr, 48, 47 + (pressed ? 2 : 0), 24);
            paintShape(cr, pal::gold, 3.5);
            circlePath(cr, 48, 47 + (pressed ? 2 : 0), 15);
            paintShape(cr, pal::yellow, 2.5);
          }};
}

void playButton(cairo_t* cr) {
  withDropShadow(cr, 4, 6, 4, [&] {
    roundedRect(cr, 6, 6, 222, 112, 44);
    paintShape(cr, pal::grass, 5);
    roundedRect(cr, 24, 14, 186, 30, 15);
    fillPath(cr, pal::white.withAlpha(0.3));
    playGlyph(cr, 120, 62, 82, pal::white);
  });
}

// A pale arrow pointing left: it is tinted yellow for the carousel arrows and
// left untinted as the back button.
void backArrow(cairo_t* cr) {
  withDropShadow(cr, 3, 4, 3, [&] { arrowGlyph(cr, 44, 40, 72, pal::white, 0); });
}

// The SOUND / MUSIC switches: the page centres an "ON" / "OFF" label (75
// and 95 wide) on the picture 3 points below its middle, so the middle stays
// clear: a coloured pill with a small knob sitting in the end cap, right and
// green when on, left and grey when off, at least 8 points clear of the
// longer label. At x 130 and 360 on the 480-wide page a width of 218 leaves
// 12 between them and at the page's edges.
constexpr int kSwitchW = 218, kSwitchH = 92;

void settingsSwitch(cairo_t* cr, bool on) {
  const double faceW = kSwitchW - 12, faceH = 78, top = 6, cap = faceH / 2;
  withDropShadow(cr, 3, 4, 3, [&] {
    roundedRect(cr, 4, top, faceW, faceH, cap);
    paintShape(cr, on ? pal::grassDark : pal::steelDark.darker(0.25), 4);
    // The groove the knob runs in, a shade darker, keeps the pill from
    // looking like a plain button.
    roundedRect(cr, 12, top + 8, faceW - 16, faceH - 16, cap - 8);
    fillPath(cr, pal::outline.withAlpha(0.18));
    const double knob = on ? 4 + faceW - 30 : 4 + 30;
    circlePath(cr, knob, top + cap, 17);
    paintShape(cr, pal::white, 3.5);
  });
}

// The ride's header: only its lower half (107 points) shows below the top
// edge, where the score sits 40 points up; the results screen hangs it 30
// below the top edge whole, with the score at 105, "BEST" at 52 and the best
// score at 20, so it is 214 high to keep the score's label on the screen.
// The body runs down to the picture's bottom edge and its sunk inner box
// holds the lowest 72 points: "BEST" and the best score on the results, the
// ride's score in the ride. No line crosses the results' score (rows 80 to
// 138 from the top): the gold trim runs down the sides and round the box.
void header(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 4, 0);
  cairo_line_to(cr, 296, 0);
  cairo_line_to(cr, 296, 176);
  cairo_curve_to(cr, 296, 200, 282, 212, 258, 212);
  cairo_line_to(cr, 42, 212);
  cairo_curve_to(cr, 18, 212, 4, 200, 4, 176);
  cairo_close_path(cr);
  paintShape(cr, pal::navy, 4);
  // Gold trim inside the outline, down both sides.
  for (double x : {14.0, 286.0}) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, 168);
  }
  setColour(cr, pal::gold.withAlpha(0.55));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // The inner box, sunk: a darker face with a shaded top lip, a gold rim.
  roundedRect(cr, 24, 140, 252, 68, 24);
  fillPath(cr, pal::navy.darker(0.3));
  roundedRect(cr, 24, 140, 252, 9, 4.5);
  fillPath(cr, pal::outline.withAlpha(0.35));
  roundedRect(cr, 24, 140, 252, 68, 24);
  setColour(cr, pal::gold.withAlpha(0.45));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (double x : {34.0, 266.0}) {
    circlePath(cr, x, 124, 4.5);
    fillPath(cr, pal::gold.withAlpha(0.8));
  }
}

// The ribbon the shop's vehicle name hangs with (stretched to a third of
// the screen's width). The name is written a third of the way down the
// picture, at row 165, on the shop front's sign band (rows 100 to 236 of
// the panel, wide enough for "MOUNTAINBOARD" and two lines for the piggy
// bank), so the ribbon leaves that band clear: two gold cords hang from
// the top edge to the band's top, and the purple ribbon hangs from under
// the band, ending in a swallowtail over the awning. The rest is clear.
constexpr double kSignTop = 100, kSignBottom = 236, kBannerEnd = 350;
constexpr int kBackingHeight = 495;  // the name's row 165 is a third of it

void centreBacking(cairo_t* cr) {
  for (double x : {14.0, 106.0}) {
    paintRod(cr, {x, -6}, {x, kSignTop + 4}, 6, pal::gold, 2.5);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 14, kSignBottom - 6);
  cairo_line_to(cr, 106, kSignBottom - 6);
  cairo_line_to(cr, 106, kBannerEnd);
  cairo_line_to(cr, 60, kBannerEnd - 28);
  cairo_line_to(cr, 14, kBannerEnd);
  cairo_close_path(cr);
  paintShape(cr, pal::purple, 4);
  // Gold braid down both edges and a shaded band under the sign.
  for (double x : {24.0, 96.0}) {
    cairo_move_to(cr, x, kSignBottom);
    cairo_line_to(cr, x, kBannerEnd - 14);
  }
  setColour(cr, pal::gold);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_rectangle(cr, 16, kSignBottom - 4, 88, 8);
  fillPath(cr, pal::outline.withAlpha(0.3));
}

void touchButton(cairo_t* cr, bool jump) {
  withDropShadow(cr, 3, 4, 3, [&] {
    circlePath(cr, 68, 68, 60);
    paintShape(cr, pal::white.withAlpha(0.85), 4);
    if (jump) {
      arrowGlyph(cr, 68, 66, 74, pal::orange, 90);
    } else {
      arrowGlyph(cr, 68, 48, 60, pal::teal, 180);
      arrowGlyph(cr, 68, 90, 60, pal::teal, 0);
    }
  });
}

// Half of the results banner: a ribbon whose folded end is on the left; the
// screen mirrors it for the right half.
void resultsBand(cairo_t* cr) {
  polygonPath(cr, {{6, 30}, {70, 30}, {70, 112}, {6, 112}, {30, 71}});
  paintShape(cr, pal::brickDark, 4);
  polygonPath(cr, {{50, 96}, {70, 112}, {70, 96}});
  fillPath(cr, pal::outline.withAlpha(0.6));
  roundedRect(cr, 50, 12, 290, 84, 4);
  paintShape(cr, pal::red, 4);
  cairo_rectangle(cr, 56, 20, 284, 10);
  fillPath(cr, pal::white.withAlpha(0.25));
  // Stitching along both edges and a row of gold stars (the mirrored half
  // continues them to the centre).
  for (double y : {24.0, 84.0}) {
    cairo_move_to(cr, 60, y);
    cairo_line_to(cr, 344, y);
  }
  const double dash[] = {8, 6};
  cairo_set_dash(cr, dash, 2, 0);
  setColour(cr, pal::cream.withAlpha(0.8));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  for (double x : {110.0, 190.0, 270.0}) {
    starPath(cr, x, 55, 13);
    paintShape(cr, pal::gold, 2.5);
  }
}

// One leg of the easel under the talking head; the screen mirrors it for
// the other leg, so the two meet at the top centre.
void easelLeg(cairo_t* cr) {
  paintRod(cr, {30, 250}, {150, 14}, 20, pal::wood, 4);
  paintRod(cr, {70, 172}, {150, 172}, 14, pal::woodDark, 4);
}

// A photo frame with a see-through window of 318 x 300 where the crash photo
// shows (its centre is 33 above the frame's centre), and a thick lower lip.
void photoFrame(cairo_t* cr) {
  withDropShadow(cr, 5, 7, 5, [&] {
    roundedRect(cr, 4, 4, 356, 436, 10);
    roundedRect(cr, 23, 39, 318, 300, 4);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paintShape(cr, pal::cream, 4);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    polygonPath(cr, {{132, 0}, {232, 0}, {228, 30}, {136, 30}});
    fillPath(cr, pal::yellow.withAlpha(0.75));
  });
  drawLettering(cr, "WIPEOUT!", 182, 390, {40, pal::rose, 3, 3, false});
}

// The platform's panel (the board of best rides, notices, the progress bar,
// the REPLAY mark, the pause panel), drawn at any size from this one picture:
// its 36-point corners stay as they are and the rest stretches, so every
// band runs straight along its edge: a lit band under the top, a shaded one
// above the bottom, a gold rim line 12 points in, as on the ride's header.
constexpr int kOverlayPanel = 120;

void overlayPanel(cairo_t* cr) {
  const double s = kOverlayPanel;
  roundedRect(cr, 3, 3, s - 6, s - 6, 26);
  fillPath(cr, pal::navy);
  cairo_save(cr);
  roundedRect(cr, 3, 3, s - 6, s - 6, 26);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, s, 22);
  fillPath(cr, pal::white.withAlpha(0.14));
  cairo_rectangle(cr, 0, s - 16, s, 16);
  fillPath(cr, pal::outline.withAlpha(0.35));
  cairo_restore(cr);
  roundedRect(cr, 12, 12, s - 24, s - 24, 17);
  setColour(cr, pal::gold.withAlpha(0.55));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  roundedRect(cr, 3, 3, s - 6, s - 6, 26);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// The progress bar's sunk groove, and the gold that fills it from the left
// (shown cut to the fraction done).
void overlayBar(cairo_t* cr, bool fill) {
  if (!fill) {
    roundedRect(cr, 3, 3, 394, 30, 15);
    fillPath(cr, pal::outline.withAlpha(0.7));
    roundedRect(cr, 3, 3, 394, 8, 4);
    fillPath(cr, pal::outline.withAlpha(0.5));
    roundedRect(cr, 3, 3, 394, 30, 15);
    setColour(cr, pal::outline);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return;
  }
  roundedRect(cr, 7, 7, 386, 22, 11);
  fillPath(cr, pal::gold);
  roundedRect(cr, 15, 10, 370, 6, 3);
  fillPath(cr, pal::white.withAlpha(0.45));
  roundedRect(cr, 7, 22, 386, 7, 3.5);
  fillPath(cr, pal::goldDark.withAlpha(0.8));
}

}  // namespace

void addMenuPictures(PictureList& list) {
  list.push_back(roundIcon("menu_icon_settings.png", pal::purple, gearGlyph));
  list.push_back(roundIcon("menu_icon_gamecenter.png", pal::teal, trophyGlyph));
  list.push_back(roundIcon("menu_icon_shop.png", pal::orange, cartGlyph));
  list.push_back(roundIcon("menu_icon_replay.png", pal::blue, replayGlyph));
  list.push_back(roundIcon("menu_icon_share.png", pal::rose, shareGlyph));
  list.push_back(roundIcon("menu_icon_close.png", pal::red, crossGlyph));
  list.push_back({"menu_icon_play.png", 240, 130, playButton});
  list.push_back({"menu_icon_back.png", 92, 84, backArrow});
  list.push_back({"settings_switch_on.png", kSwitchW, kSwitchH, [](cairo_t* cr) { settingsSwitch(cr, true); }});
  list.push_back({"settings_switch_off.png", kSwitchW, kSwitchH, [](cairo_t* cr) { settingsSwitch(cr, false); }});
  // Centred at x 245 on the 480-wide side page, it carries "SHARE SCREENSHOT"
  // (435 wide at the label's size; the label is fitted inside the face), so
  // it is nearly the page's width with small corners, and keeps clear of
  // the page's edge at 475.
  list.push_back(pillButton("settings_button2.png", 456, 104, pal::teal, false, 26));
  // SELECT stands on the shop's purple floor: a deep teal, not a purple.
  list.push_back(pillButton("banner_btn_main.png", 300, 104, pal::tealDark, false));
  list.push_back(pillButton("banner_btn_main_pressed.png", 300, 104, pal::tealDark, true));
  list.push_back(pillButton("banner_btn_selected.png", 300, 104, pal::grassDark, false));
  list.push_back(priceButton("banner_btn_price.png", false));
  list.push_back(priceButton("banner_btn_price_pressed.png", true));
  list.push_back({"gamescene_header.png", 300, 214, header, true});  // its top is above the screen
  list.push_back({"menu_center_back.png", 120, kBackingHeight, centreBacking, true});  // hung from the top edge
  list.push_back({"btn_lane.png", 140, 140, [](cairo_t* cr) { touchButton(cr, false); }});
  list.push_back({"btn_jump.png", 140, 140, [](cairo_t* cr) { touchButton(cr, true); }});
  list.push_back({"results_band.png", 344, 120, resultsBand, true});  // meets its mirror image
  list.push_back({"results_crutch.png", 300, 264, easelLeg, true});  // meets its mirror image
  list.push_back({"sharing_frame.png", 364, 444, photoFrame});
  // The platform's own panels and buttons: WATCH on a row of the board,
  // CANCEL under the progress bar (each carries a 30-point label).
  list.push_back({"overlay_panel.png", kOverlayPanel, kOverlayPanel, overlayPanel, true});
  list.push_back(pillButton("overlay_button.png", 150, 70, pal::teal, false));
  list.push_back(pillButton("overlay_button_pressed.png", 150, 70, pal::teal, true));
  list.push_back(pillButton("overlay_cancel.png", 180, 80, pal::red, false));
  list.push_back(pillButton("overlay_cancel_pressed.png", 180, 80, pal::red, true));
  list.push_back({"overlay_bar.png", 400, 36, [](cairo_t* cr) { overlayBar(cr, false); }, true});
  list.push_back({"overlay_bar_fill.png", 400, 36, [](cairo_t* cr) { overlayBar(cr, true); }, true});
}

}  // namespace baker
