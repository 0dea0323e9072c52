// Display lettering: see text.h.
#include "text.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "draw.h"

namespace baker {

namespace {

// Dosis ExtraBold through fontconfig: cairo's toy API knows only "bold", which
// would give Dosis Bold, a lighter cut than the game's own lettering. The face
// is made once and shared by every drawing thread.
cairo_font_face_t* displayFace() {
  static cairo_font_face_t* const face = [] {
    FcPattern* wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>("Dosis"));
    FcPatternAddInteger(wanted, FC_WEIGHT, FC_WEIGHT_EXTRABOLD);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    FcChar8* family = nullptr;
    int weight = 0;
    if (!found || FcPatternGetString(found, FC_FAMILY, 0, &family) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char*>(family), "Dosis") != 0 ||
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight) != FcResultMatch || weight != FC_WEIGHT_EXTRABOLD) {
      std::cerr << "baker: Dosis ExtraBold (Debian fonts-dosis) not found; lettering uses "
                << (family ? reinterpret_cast<const char*>(family) : "a fallback face") << "\n";
    }
    cairo_font_face_t* made = found ? cairo_ft_font_face_create_for_pattern(found)
                                    : cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                                 CAIRO_FONT_WEIGHT_BOLD);
    if (found) FcPatternDestroy(found);
    return made;
  }();
  return face;
}

}  // namespace

void selectDisplayFace(cairo_t* cr, double size) {
  cairo_set_font_face(cr, displayFace());
  cairo_set_font_size(cr, size);
}

// The text's outline as the current path, centred on the origin.
static void letteringPath(cairo_t* cr, const std::string& text, double size) {
  selectDisplayFace(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_new_path(cr);
  cairo_move_to(cr, -ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height / 2);
  cairo_text_path(cr, text.c_str());
}

double fittedSize(cairo_t* cr, const std::string& text, const Lettering& look, double w, double h) {
  for (double size = look.size;; size -= 1) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rotate(cr, -look.tiltDegrees * M_PI / 180);
    letteringPath(cr, text, size);
    cairo_identity_matrix(cr);  // the extents along the picture's own axes
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);
    cairo_restore(cr);
    // The outline grows the ink on both sides; the shadow reaches further
    // down and to the right, by its offset and its blur.
    const double shadow = look.shadow ? size * 0.13 : 0;
    const double inkW = std::max(-x1, x2) * 2 + look.outline * 2 + shadow;
    const double inkH = std::max(-y1, y2) * 2 + look.outline * 2 + shadow;
    if ((inkW <= w && inkH <= h) || size <= 8) return size;
  }
}

void drawLettering(cairo_t* cr, const std::string& text, double cx, double cy, const Lettering& look) {
  auto art = [&] {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -look.tiltDegrees * M_PI / 180);
    letteringPath(cr, text, look.size);
    // The outline goes under the face, so it thickens the letters outwards.
    setColour(cr, pal::outline);
    cairo_set_line_width(cr, look.outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y2);
    const Colour top = look.fill.lighter(0.45), bottom = look.fill.darker(0.12);
    cairo_pattern_add_color_stop_rgb(g, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, look.fill.r, look.fill.g, look.fill.b);
    cairo_pattern_add_color_stop_rgb(g, 1.0, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
  };
  if (look.shadow) {
    withDropShadow(cr, look.size * 0.06, look.size * 0.08, look.size * 0.05, art);
  } else {
    art();
  }
}

}  // namespace baker
