// Small moving things: the spinning coin (6 frames), the flying trash, rain,
// the vehicles' trail marks and the soft white tile used for touch pads and
// the photo's paper.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>

#include "draw.h"
#include "picture.h"

namespace baker {

namespace {

constexpr int kCoin = 56;

// One frame of the spin: the coin's face narrows to its edge and widens again
// showing the back, so frame 1 and frame 6 lead smoothly into each other.
void coinFrame(cairo_t* cr, int frame, int size) {
  const double phase = frame * M_PI / 6.0;  // 0 .. 5/6 pi
  const double squash = std::max(0.12, std::fabs(std::cos(phase)));
  const double c = size / 2.0, r = size / 2.0 - 3;
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_scale(cr, squash, 1);
  // The rim, seen as a thicker darker edge while it turns.
  circlePath(cr, 0, 0, r);
  cairo_restore(cr);
  paintShape(cr, pal::goldDark, 3);
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_scale(cr, squash, 1);
  circlePath(cr, 0, 0, r * 0.78);
  cairo_restore(cr);
  paintShape(cr, pal::gold, 2);
  if (squash > 0.45) {
    // A star stamped on the face.
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_scale(cr, squash, 1);
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 5, rr = (i % 2 ? 0.22 : 0.5) * r;
      cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_restore(cr);
    fillPath(cr, pal::yellow.lighter(0.5));
  }
  // The glint travels across the face with the turn.
  cairo_save(cr);
  cairo_translate(cr, c - r * squash * 0.4 * std::cos(phase), c - r * 0.45);
  ellipsePath(cr, 0, 0, r * 0.16 * squash + 1, r * 0.1);
  cairo_restore(cr);
  fillPath(cr, pal::white.withAlpha(0.85));
}

// Trash pieces: crumpled paper, a drink can and a leaf, in seven colours.
void confetti(cairo_t* cr, int kind, int colour) {
  const Colour colours[] = {pal::red, pal::yellow, pal::teal, pal::purple, pal::orange, pal::blue, pal::rose};
  const Colour c = colours[colour];
  switch (kind) {
    case 1:
      polygonPath(cr, {{10, 30}, {30, 8}, {54, 14}, {80, 6}, {90, 34}, {74, 60}, {46, 54}, {18, 62}});
      paintShape(cr, c.lighter(0.4), 4);
      cairo_move_to(cr, 30, 20);
      cairo_line_to(cr, 48, 40);
      cairo_line_to(cr, 74, 30);
      setColour(cr, c.darker(0.1));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      break;
    case 2:
      roundedRect(cr, 24, 8, 48, 56, 10);
      paintShape(cr, c, 4);
      roundedRect(cr, 24, 26, 48, 18, 2);
      fillPath(cr, pal::white.withAlpha(0.7));
      ellipsePath(cr, 48, 10, 22, 5);
      paintShape(cr, pal::steel, 3);
      break;
    default:
      cairo_new_path(cr);
      cairo_move_to(cr, 8, 36);
      cairo_curve_to(cr, 26, 4, 66, 4, 88, 36);
      cairo_curve_to(cr, 66, 66, 26, 66, 8, 36);
      cairo_close_path(cr);
      paintShape(cr, c, 4);
      cairo_move_to(cr, 4, 36);
      cairo_line_to(cr, 80, 36);
      setColour(cr, c.darker(0.3));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      break;
  }
}

// A rain streak: a long, thin, bright line with a round head, fading up its
// tail, with a pale blue glow around it so it reads over sky, houses and
// road alike (rain is not tinted).
constexpr int kRainW = 12, kRainH = 96;

void rainDrop(cairo_t* cr) {
  const double cx = kRainW / 2.0;
  for (const auto& [width, colour, alpha] :
       {std::tuple<double, Colour, double>{7, pal::blue.lighter(0.3), 0.35}, {3, pal::white, 0.95}}) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 2, 0, kRainH - 2);
    cairo_pattern_add_color_stop_rgba(g, 0, colour.r, colour.g, colour.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.7, colour.r, colour.g, colour.b, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, colour.r, colour.g, colour.b, alpha);
    roundedRect(cr, cx - width / 2, 2, width, kRainH - 4, width / 2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

// Wheel marks: a short tyre print, a dark dash with the tread's cross
// ribs, soft enough to sit in the asphalt.
void wheelMark(cairo_t* cr) {
  roundedRect(cr, 2, 2, 20, 6, 3);
  fillPath(cr, pal::outline.withAlpha(0.38));
  for (double x = 5; x < 20; x += 4) {
    cairo_move_to(cr, x, 3);
    cairo_line_to(cr, x + 1.5, 7);
  }
  setColour(cr, pal::outline.withAlpha(0.3));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// Groceries that bounce out of the shopping cart.
void grocery(cairo_t* cr, int kind) {
  switch (kind) {
    case 0:  // apple
      circlePath(cr, 22, 25, 15);
      paintShape(cr, pal::red, 3);
      cairo_move_to(cr, 22, 12);
      cairo_line_to(cr, 25, 4);
      setColour(cr, pal::woodDark);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      break;
    case 1:  // milk carton
      polygonPath(cr, {{10, 14}, {22, 4}, {34, 14}, {34, 40}, {10, 40}});
      paintShape(cr, pal::white, 3);
      cairo_rectangle(cr, 10, 22, 24, 8);
      fillPath(cr, pal::blue);
      break;
    default:  // tin can
      roundedRect(cr, 10, 8, 24, 32, 4);
      paintShape(cr, pal::orange, 3);
      cairo_rectangle(cr, 10, 18, 24, 10);
      fillPath(cr, pal::white.withAlpha(0.7));
      break;
  }
}

// Wood chips and shavings the wooden car sheds.
void woodChip(cairo_t* cr, int kind) {
  const double w = 26 + 8 * kind;
  polygonPath(cr, {{4, 10}, {w * 0.6, 4}, {w, 9}, {w - 4, 17}, {w * 0.4, 19}});
  paintShape(cr, kind == 1 ? pal::wood.lighter(0.2) : pal::wood, 2.5);
}

// The hoverboard's glow, laid every frame to make one continuous ribbon.
// The hoverboard's glow, laid every frame under it: a soft mint puff with a
// bright core and two sparks, so the trail reads as light left on the road.
void hoverGlow(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_radial(14, 24, 1, 14, 24, 13);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(g, 0.35, pal::mint.r, pal::mint.g, pal::mint.b, 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, pal::teal.r, pal::teal.g, pal::teal.b, 0);
  ellipsePath(cr, 14, 24, 12, 10);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  for (const auto& [x, y, r] : {std::tuple<double, double, double>{7, 10, 2.2}, {21, 6, 1.6}}) {
    starPath(cr, x, y, r * 2);
    fillPath(cr, pal::white.withAlpha(0.85));
  }
}

// The touch pads' picture, stretched over each half of the screen's bottom
// 250 points (and the photo's paper, under the photo): white that fades out
// towards its top and softly at its sides, so the pads make no hard edge
// across the screen and no seam between them.
void touchPad(cairo_t* cr) {
  // Filled pixel by pixel: the whole tile, however many pixels it has.
  cairo_surface_t* tile = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(tile), h = cairo_image_surface_get_height(tile);
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  for (int y = 0; y < h; ++y) {
    const double up = 1.0 - (y + 0.5) / h;  // 1 at the top row
    const double fadeUp = 1.0 - up * up * (3 - 2 * up) * 0.9;
    for (int x = 0; x < w; ++x) {
      const double side = std::min(x + 0.5, w - x - 0.5) / (w * 0.12);
      const double fadeSide = side >= 1 ? 1.0 : 0.55 + 0.45 * side * side * (3 - 2 * side);
      const auto a = static_cast<uint32_t>(std::lround(255 * fadeUp * fadeSide));
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = a << 24 | a << 16 | a << 8 | a;  // premultiplied white
    }
  }
  cairo_surface_mark_dirty(tile);
}

}  // namespace

void addEffectPictures(PictureList& list) {
  for (int i = 1; i <= 6; ++i) {
    list.push_back({"coin" + std::to_string(i) + ".png", kCoin, kCoin, [i](cairo_t* cr) { coinFrame(cr, i - 1, kCoin); }});
  }
  list.push_back({"menu_coin.png", 64, 64, [](cairo_t* cr) {
                    withDropShadow(cr, 2, 3, 2, [cr] { coinFrame(cr, 0, 60); });
                  }});
  for (int kind = 1; kind <= 3; ++kind) {
    for (int colour = 0; colour <= 6; ++colour) {
      list.push_back({"confetti" + std::to_string(kind) + "_" + std::to_string(colour) + ".png", 96, 70,
                      [=](cairo_t* cr) { confetti(cr, kind, colour); }});
    }
  }
  list.push_back({"fx_rain.png", kRainW, kRainH, rainDrop});
  list.push_back({"trail_mountainboard8.png", 24, 10, wheelMark});
  for (int i = 1; i <= 3; ++i) {
    list.push_back({"shopcart_" + std::to_string(i) + ".png", 44, 44, [i](cairo_t* cr) { grocery(cr, i - 1); }});
    list.push_back({"woodcar_" + std::to_string(i) + ".png", 44, 22, [i](cairo_t* cr) { woodChip(cr, i - 1); }});
  }
  list.push_back({"trail_seegway_character.png", 28, 36, hoverGlow});
  list.push_back({"screenTail.png", 64, 64, touchPad, true});
}

}  // namespace baker
