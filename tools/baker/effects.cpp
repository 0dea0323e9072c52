// Small moving things: the spinning coin (6 frames), the flying trash, rain,
// the vehicles' trail marks and the plain white tile used for touch pads and
// the photo's paper.
#include <cmath>
#include <string>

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

void rainDrop(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 64);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, pal::skyHaze.r, pal::skyHaze.g, pal::skyHaze.b, 0.9);
  roundedRect(cr, 2, 0, 4, 64, 2);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Wheel marks: short dark dashes on the asphalt.
void wheelMark(cairo_t* cr) {
  roundedRect(cr, 1, 1, 18, 5, 2.5);
  fillPath(cr, pal::outline.withAlpha(0.35));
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
void hoverGlow(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 30);
  cairo_pattern_add_color_stop_rgba(g, 0, pal::mint.r, pal::mint.g, pal::mint.b, 0.0);
  cairo_pattern_add_color_stop_rgba(g, 0.6, pal::mint.r, pal::mint.g, pal::mint.b, 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 1);
  roundedRect(cr, 0, 0, 24, 30, 8);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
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
  list.push_back({"fx_rain.png", 8, 64, rainDrop});
  list.push_back({"trail_mountainboard8.png", 20, 7, wheelMark});
  for (int i = 1; i <= 3; ++i) {
    list.push_back({"shopcart_" + std::to_string(i) + ".png", 44, 44, [i](cairo_t* cr) { grocery(cr, i - 1); }});
    list.push_back({"woodcar_" + std::to_string(i) + ".png", 44, 22, [i](cairo_t* cr) { woodChip(cr, i - 1); }});
  }
  list.push_back({"trail_seegway_character.png", 24, 30, hoverGlow});
  list.push_back({"screenTail.png", 32, 32, [](cairo_t* cr) {
                    setColour(cr, pal::white);
                    cairo_paint(cr);
                  }, true});
}

}  // namespace baker
