// Display lettering for titles, the logo and button faces: the game's display
// face (Dosis ExtraBold, which it installs as "JKPolar.ttf"), with a thick
// outline and an optional tilt.
#pragma once

#include <cairo.h>

#include <string>

#include "palette.h"

namespace baker {

struct Lettering {
  double size;           // font size in points
  Colour fill;           // face colour (lit from the top)
  double outline;        // outline width in points
  double tiltDegrees;    // anticlockwise tilt, as a title leaning up
  bool shadow = true;    // a soft dark copy down and to the right
};

// Makes the display face at `size` the current font of `cr`.
void selectDisplayFace(cairo_t* cr, double size);

// Draws `text` centred on (cx, cy).
void drawLettering(cairo_t* cr, const std::string& text, double cx, double cy, const Lettering& look);

// The largest size up to `look.size` at which the text, tilted, outlined and
// with its shadow, fits a box of w x h centred where it is drawn.
double fittedSize(cairo_t* cr, const std::string& text, const Lettering& look, double w, double h);

}  // namespace baker
