// Display lettering for titles, the logo and button faces: the rounded bold
// display face (Comfortaa Bold, the face the game installs as "JKPolar.ttf"),
// with a thick outline and an optional tilt.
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

// Draws `text` centred on (cx, cy).
void drawLettering(cairo_t* cr, const std::string& text, double cx, double cy, const Lettering& look);

// The width the text takes at `size`, for fitting it to a picture.
double letteringWidth(cairo_t* cr, const std::string& text, double size);

}  // namespace baker
