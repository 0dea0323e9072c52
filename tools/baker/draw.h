// Drawing helpers shared by every subject: paths, the shaded-and-outlined
// fill that gives the package its one look, drop shadows and silhouettes.
#pragma once

#include <cairo.h>

#include <functional>
#include <initializer_list>

#include "palette.h"

namespace baker {

struct Point {
  double x, y;
};

// Outline widths: pictures shown at about a third of their size (riders,
// vehicles) need a thicker line to read as about 3.5 points on screen.
constexpr double kThinLine = 3.5;
constexpr double kRideLine = 11.0;

void setColour(cairo_t* cr, Colour c);

// Paths (each adds a closed sub-path to the current path).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void polygonPath(cairo_t* cr, std::initializer_list<Point> points);
void circlePath(cairo_t* cr, double cx, double cy, double r);

// Fills the current path lit from the upper left (a lighter band on top, a
// darker one below) and strokes the soft outline; the path is consumed.
void paintShape(cairo_t* cr, Colour fill, double line = kThinLine);
// The same fill without an outline (for the background that sits back).
void paintFlat(cairo_t* cr, Colour fill);
// A plain outline-less fill of one colour.
void fillPath(cairo_t* cr, Colour fill);

// A thick limb or rod from a to b with round ends, outlined.
void paintRod(cairo_t* cr, Point a, Point b, double width, Colour fill, double line);
// A polyline rod through three points (a bent arm or leg).
void paintLimb(cairo_t* cr, Point a, Point b, Point c, double width, Colour fill, double line);

// A wheel: tyre, rim and hub, lit from the upper left.
void paintWheel(cairo_t* cr, double cx, double cy, double r, Colour rim, double line);

// Draws `art` with a soft drop shadow down and to the right of it.
void withDropShadow(cairo_t* cr, double dx, double dy, double blur, const std::function<void()>& art);
// Draws only the shape of `art`, filled with one colour (lock pictures).
void silhouette(cairo_t* cr, Colour fill, const std::function<void()>& art);
// A five-pointed star path centred at (cx, cy), `r` to its points.
void starPath(cairo_t* cr, double cx, double cy, double r);
// A soft flat ellipse shadow (ground shadows are their own pictures).
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);

}  // namespace baker
