// Lettered pictures: the four praise titles with their speed tails (they
// slide along the tilted road, so the tail trails to their right), the logo
// and its two bands, and the share page's logo.
#include <cmath>
#include <string>

#include "draw.h"
#include "picture.h"
#include "text.h"

namespace baker {

namespace {

struct Praise {
  const char* word;
  Colour colour;
};

const Praise kPraise[] = {
    {"AWESOME", pal::yellow}, {"GROOVY", pal::mint}, {"STRIKING", pal::orange}, {"SMASHING", pal::rose}};

constexpr int kTitleW = 520, kTitleH = 150;

// The word runs up to the picture's right edge: the ride hangs the speed
// tail 60 right of that edge, so a word centred in the picture would leave
// its streaks floating apart from it.
void praiseTitle(cairo_t* cr, const Praise& p) {
  // Shrink long words to fit, tilted up 6 degrees.
  Lettering look{96, p.colour, 8, 6};
  look.size = fittedSize(cr, p.word, look, kTitleW - 24, kTitleH - 8);
  selectDisplayFace(cr, look.size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, p.word, &e);
  const double tilt = look.tiltDegrees * M_PI / 180;
  const double half = (e.width * std::cos(tilt) + e.height * std::sin(tilt)) / 2 + look.outline;
  drawLettering(cr, p.word, kTitleW - 16 - half, kTitleH / 2.0, look);
}

void speedTail(cairo_t* cr, const Praise& p) {
  // Streaks fading out to the right from the sliding word's last letter
  // (the tail's left edge meets the word's right end).
  const double rows[] = {22, 46, 70, 94};
  for (int i = 0; i < 4; ++i) {
    const double len = 150 - 24 * (i % 3);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, len, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, p.colour.r, p.colour.g, p.colour.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, p.colour.r, p.colour.g, p.colour.b, 0);
    roundedRect(cr, 0, rows[i], len, 12, 6);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

void logo(cairo_t* cr) {
  // Every letter whole, with its outline and shadow, inside the picture.
  Lettering look{150, pal::yellow, 10, 5};
  look.size = fittedSize(cr, "LANEHOP", look, 560 - 16, 200 - 16);
  drawLettering(cr, "LANEHOP", 280, 100, look);
}

// Behind the logo: a wide ribbon whose left edge lies 30 left of the logo's.
void logoBandBehind(cairo_t* cr) {
  withDropShadow(cr, 4, 6, 5, [&] {
    polygonPath(cr, {{6, 36}, {596, 10}, {610, 106}, {14, 128}});
    paintShape(cr, pal::red, 5);
    polygonPath(cr, {{20, 48}, {590, 24}, {592, 38}, {22, 62}});
    fillPath(cr, pal::white.withAlpha(0.25));
  });
}

// In front, under the logo's right part: a small tag that slides in.
void logoBandFront(cairo_t* cr) {
  withDropShadow(cr, 3, 5, 4, [&] {
    roundedRect(cr, 6, 6, 264, 64, 32);
    paintShape(cr, pal::teal, 4);
  });
  drawLettering(cr, "RIDE ON!", 138, 38, {36, pal::white, 4, 0, false});
}

void sharingLogo(cairo_t* cr) {
  drawLettering(cr, "SHARE", 150, 56, {72, pal::mint, 7, 4});
}

}  // namespace

void addTitlePictures(PictureList& list) {
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    list.push_back({"text" + n + ".png", kTitleW, kTitleH, [i](cairo_t* cr) { praiseTitle(cr, kPraise[i]); }});
    list.push_back({"text_tail" + n + ".png", 160, 116, [i](cairo_t* cr) { speedTail(cr, kPraise[i]); }, true});  // meets its word
  }
  list.push_back({"logo.png", 560, 200, logo});
  list.push_back({"logo_band_1.png", 620, 140, logoBandBehind});
  list.push_back({"logo_band_2.png", 280, 80, logoBandFront});
  list.push_back({"sharing_logo.png", 300, 112, sharingLogo});
}

}  // namespace baker
