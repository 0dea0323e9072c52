// Glyphs drawn inside buttons and badges, centred on (cx, cy) in a box of
// `size` points, in one colour with the soft outline.
#pragma once

#include <cairo.h>

#include "palette.h"

namespace baker {

void gearGlyph(cairo_t* cr, double cx, double cy, double size, Colour c);
void trophyGlyph(cairo_t* cr, double cx, double cy, double size, Colour c);
void cartGlyph(cairo_t* cr, double cx, double cy, double size, Colour c);
void replayGlyph(cairo_t* cr, double cx, double cy, double size, Colour c);
void shareGlyph(cairo_t* cr, double cx, double cy, double size, Colour c);
void crossGlyph(cairo_t* cr, double cx, double cy, double size, Colour c);
void playGlyph(cairo_t* cr, double cx, double cy, double size, Colour c);
void arrowGlyph(cairo_t* cr, double cx, double cy, double size, Colour c, double angleDegrees);
void cameraGlyph(cairo_t* cr, double cx, double cy, double size, Colour c);

}  // namespace baker
