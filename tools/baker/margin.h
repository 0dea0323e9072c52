// Margins: a free-standing picture whose drawing runs into its border (an
// outline, a drop shadow, a clump of leaves past the edge) would be cut off
// there. The baker draws each picture once with room around it; if its ink
// comes closer to the border than the margin, it draws it again scaled about
// the picture's centre, just enough to keep the margin. The picture's size
// and centre stay as they are, so hit boxes and layouts do not move.
#pragma once

#include <cairo.h>

#include "picture.h"

namespace baker {

constexpr double kBorderMargin = 2;

// The picture drawn on a new surface of its size, clear of its border
// unless it is edge to edge. The caller destroys the surface.
// pixelsPerPoint: the picture drawn finer, on round(size x scale) pixels
// (the same drawing, the margin found at one pixel a point as always).
cairo_surface_t* renderPicture(const Picture& p, double pixelsPerPoint = 1.0);

}  // namespace baker
