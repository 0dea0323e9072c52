// Contact sheet: see contact_sheet.h.
#include "contact_sheet.h"

#include <algorithm>
#include <iostream>

#include "draw.h"

namespace baker {

namespace {
// Lays the pictures out in input order on a grid, twelve to a row, and writes the sheet as a PNG.
// For each picture writeContactSheet first has drawChecker fill the thumbnail square, then paints
// the picture over it and puts a caption with its name and real size below. That order matters,
// since the squares show only through what the picture leaves transparent.
constexpr int kColumns = 12;
constexpr int kCell = 170;
constexpr int kThumb = 150;
constexpr int kLabel = 22;
}  // namespace

// A checkerboard behind each thumbnail shows where a picture is transparent.
static void drawChecker(cairo_t* cr, double x, double y, double size) {
  const double step = 10;
  for (int i = 0; i * step < size; ++i) {
    for (int j = 0; j * step < size; ++j) {
      setColour(cr, ((i + j) % 2) ? hex(0xDDDDE6) : hex(0xF4F4F8));
      cairo_rectangle(cr, x + i * step, y + j * step, std::min(step, size - i * step), std::min(step, size - j * step));
      cairo_fill(cr);
    }
  }
}

bool writeContactSheet(const std::vector<Baked>& pictures, const std::string& path) {
  // Rounds up so a part-filled last row still gets its height: 13 pictures give (13 + 11) / 12 = 2
  // rows.
  const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCell, rows * (kCell + kLabel));
  cairo_t* cr = cairo_create(sheet);
  setColour(cr, hex(0xB8B4C8));
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const double x = static_cast<double>(i % kColumns) * kCell + (kCell - kThumb) / 2.0;
    const double y = static_cast<double>(i / kColumns) * (kCell + kLabel) + 6;
    drawChecker(cr, x, y, kThumb);
    cairo_surface_t* s = pictures[i].surface;
    const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Shrinks but never enlarges: a 300x200 picture is drawn at 0.5 as 150x100 and centred 25
    // pixels down, while a 40x40 one keeps its size.
    const double scale = std::min(1.0, kThumb / std::max(w, h));
    cairo_save(cr);
    cairo_translate(cr, x + (kThumb - w * scale) / 2, y + (kThumb - h * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    char label[160];
    std::snprintf(label, sizeof label, "%s %dx%d", pictures[i].name.c_str(), static_cast<int>(w), static_cast<int>(h));
    setColour(cr, pal::outline);
    cairo_move_to(cr, x - 6, y + kThumb + 14);
    cairo_show_text(cr, label);
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  if (!ok) std::cerr << "baker: cannot write the contact sheet " << path << "\n";
  return ok;
}

}  // namespace baker
