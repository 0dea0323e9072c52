// Display lettering: see text.h.
#include "text.h"

#include <cmath>

#include "draw.h"

namespace baker {

static void selectDisplayFace(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}

double letteringWidth(cairo_t* cr, const std::string& text, double size) {
  cairo_save(cr);
  selectDisplayFace(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_restore(cr);
  return ext.x_advance;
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
