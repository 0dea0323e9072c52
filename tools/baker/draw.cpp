// Drawing helpers: see draw.h.
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "picture.h"

namespace baker {

// Builds shapes and paints them on a cairo context, which carries the state between calls: a path
// function adds to the current path, then a paint function fills or strokes it and leaves the path
// empty. Lit shapes take their gradient from the path's box, so the path must be there before
// painting. Drop shadow and silhouette run the caller's drawing into a group of its own and lay
// the result back in pixels. Colours and line settings made by the fill and stroke painters stay
// on the context afterwards.
void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Caps the radius at half the shorter side, so that opposite corners cannot overlap: a 40 x 10
  // box asked for r 8 gets 5.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Cairo keeps path points already transformed, so the ellipse stays as it is while a later
  // outline gets an even width. Neither rx nor ry may be 0: such a scale puts the context into an
  // error state.
  cairo_restore(cr);
  cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) { ellipsePath(cr, cx, cy, r, r); }

void polygonPath(cairo_t* cr, std::initializer_list<Point> points) {
  cairo_new_sub_path(cr);
  for (const Point& p : points) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

// The light comes from the upper left: the gradient runs from there to the
// lower right of the shape's box, mostly downwards.
static cairo_pattern_t* litGradient(cairo_t* cr, Colour fill) {
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  // For a box from (0, 0) to (100, 200) the gradient runs from (0, 0) to (35, 200); between 0.28
  // and 0.72 of the way it is the plain fill.
  cairo_pattern_t* g = cairo_pattern_create_linear(x1, y1, x1 + (x2 - x1) * 0.35, y2);
  Colour top = fill.lighter(0.32), bottom = fill.darker(0.2);
  cairo_pattern_add_color_stop_rgba(g, 0.0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(g, 0.28, fill.r, fill.g, fill.b, fill.a);
  cairo_pattern_add_color_stop_rgba(g, 0.72, fill.r, fill.g, fill.b, fill.a);
  cairo_pattern_add_color_stop_rgba(g, 1.0, bottom.r, bottom.g, bottom.b, bottom.a);
  return g;
}

void paintShape(cairo_t* cr, Colour fill, double line) {
  cairo_pattern_t* g = litGradient(cr, fill);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, line);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void paintFlat(cairo_t* cr, Colour fill) {
  cairo_pattern_t* g = litGradient(cr, fill);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void fillPath(cairo_t* cr, Colour fill) {
  setColour(cr, fill);
  cairo_fill(cr);
}

static void strokeTwice(cairo_t* cr, double width, Colour fill, double line) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, pal::outline);
  cairo_set_line_width(cr, width + 2 * line);
  cairo_stroke_preserve(cr);
  setColour(cr, fill);
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
  // A lighter streak along the upper side, where the light falls.
  cairo_save(cr);
  cairo_translate(cr, -width * 0.12, -width * 0.18);
  setColour(cr, fill.lighter(0.3).withAlpha(0.7));
  cairo_set_line_width(cr, width * 0.3);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
}

void paintRod(cairo_t* cr, Point a, Point b, double width, Colour fill, double line) {
  cairo_new_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  strokeTwice(cr, width, fill, line);
}

void paintLimb(cairo_t* cr, Point a, Point b, Point c, double width, Colour fill, double line) {
  cairo_new_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_line_to(cr, c.x, c.y);
  strokeTwice(cr, width, fill, line);
}

void paintWheel(cairo_t* cr, double cx, double cy, double r, Colour rim, double line) {
  circlePath(cr, cx, cy, r);
  paintShape(cr, pal::tyre, line);
  circlePath(cr, cx, cy, r * 0.58);
  paintShape(cr, rim, line * 0.7);
  circlePath(cr, cx, cy, r * 0.2);
  paintShape(cr, pal::steelDark, line * 0.5);
  // A glint on the tyre's upper left.
  cairo_new_path(cr);
  // With y pointing down, 189 to 252 degrees is the upper left. At r 50 the glint is 6 wide around
  // radius 40, so it stays between the rim's 29 and the tyre's 50.
  cairo_arc(cr, cx, cy, r * 0.8, M_PI * 1.05, M_PI * 1.4);
  setColour(cr, pal::white.withAlpha(0.35));
  cairo_set_line_width(cr, r * 0.12);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Three box-blur passes over an alpha-only surface approximate a Gaussian.
static void blurAlpha(cairo_surface_t* surface, int radius) {
  if (radius < 1) return;
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<int> line(std::max(w, h));
  auto pass = [&](int count, int length, auto at) {
    for (int i = 0; i < count; ++i) {
      // The line is copied first because results are written in place; otherwise blurred values
      // would enter the sums that follow.
      for (int k = 0; k < length; ++k) line[k] = at(i, k);
      int sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += line[std::clamp(k, 0, length - 1)];
      const int span = 2 * radius + 1;
      for (int k = 0; k < length; ++k) {
        at(i, k) = static_cast<unsigned char>(sum / span);
        // Slides the window by one pixel, so the cost per pixel does not grow with the radius.
        // With radius 2, going on from k 0 brings in line[3] and drops line[0], which stood in for
        // the pixel at -2: past either end the end pixel repeats.
        sum += line[std::min(k + radius + 1, length - 1)] - line[std::max(k - radius, 0)];
      }
    }
  };
  for (int round = 0; round < 3; ++round) {
    pass(h, w, [&](int y, int x) -> unsigned char& { return data[y * stride + x]; });
    pass(w, h, [&](int x, int y) -> unsigned char& { return data[y * stride + x]; });
  }
  cairo_surface_mark_dirty(surface);
}

// Groups are drawn with the caller's transformation; their surfaces cover the
// whole canvas from its device origin, so they are laid back at (0, 0) with
// the identity transformation.
static cairo_surface_t* drawGroup(cairo_t* cr, const std::function<void()>& art) {
  cairo_push_group(cr);
  art();
  cairo_pattern_t* group = cairo_pop_group(cr);
  cairo_surface_t* surface = nullptr;
  cairo_pattern_get_surface(group, &surface);
  // The pattern holds the surface, so a reference is taken before the pattern goes; the caller
  // must destroy the surface.
  cairo_surface_reference(surface);
  cairo_pattern_destroy(group);
  return surface;
}

// The shadow's mask is made in pixels: its offset and blur, given in points,
// are turned into the pixels of the picture's scale.
void withDropShadow(cairo_t* cr, double dx, double dy, double blur, const std::function<void()>& art) {
  const double scale = pixelsPerPoint();
  dx *= scale, dy *= scale, blur *= scale;
  cairo_surface_t* picture = drawGroup(cr, art);
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target);
  const int h = cairo_image_surface_get_height(target);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* mcr = cairo_create(mask);
  cairo_set_source_surface(mcr, picture, dx, dy);
  cairo_paint(mcr);
  cairo_destroy(mcr);
  blurAlpha(mask, static_cast<int>(blur));

  cairo_save(cr);
  // The group's pixels already have the caller's transformation in them; without the identity here
  // it would be applied twice.
  cairo_identity_matrix(cr);
  setColour(cr, pal::shadow);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
  cairo_surface_destroy(picture);
}

void silhouette(cairo_t* cr, Colour fill, const std::function<void()>& art) {
  cairo_surface_t* shape = drawGroup(cr, art);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  setColour(cr, fill);
  // The group serves as a mask, so the colours `art` draws with do not matter, just their alpha:
  // half-transparent parts come out as half-strength fill.
  cairo_mask_surface(cr, shape, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(shape);
}

void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  Colour c = pal::outline;
  cairo_pattern_add_color_stop_rgba(g, 0.0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 0.6, c.r, c.g, c.b, alpha * 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1.0, c.r, c.g, c.b, 0);
  // Adds to whatever path is current, so the caller has to come with an empty one.
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, starting straight up: even ones at r, odd ones at 0.45 r, so r
    // 100 gives 100 and 45 in turn.
    const double a = -M_PI / 2 + i * M_PI / 5, d = i % 2 ? r * 0.45 : r;
    cairo_line_to(cr, cx + d * std::cos(a), cy + d * std::sin(a));
  }
  cairo_close_path(cr);
}

}  // namespace baker
