// Rider bodies and faces: see figure.h.
#include "figure.h"

#include <cmath>

namespace baker {

// Paints the riders with cairo as stacks of shapes, where a later shape covers the ones before it,
// so the order of calls sets the depth. drawFigure builds the side view from a Pose's joints and
// passes the same Look on to shoe, hand and sideHead; drawFrontHead needs only a centre and a
// radius. Nearly all sizes are shares of the head's radius, while the line width comes in
// separately. riderLook gives its second look for any number but 1.
const Look& riderLook(int rider) {
  // Static, so the returned reference outlives the call; C++ sets each one up just once, even with
  // several threads drawing.
  static const Look one{pal::skinTan, pal::orange, pal::teal, pal::navy, pal::red, pal::yellow, false};
  static const Look two{pal::skinLight, pal::purple, pal::yellow, pal::berry, pal::white, pal::mint, true};
  return rider == 1 ? one : two;
}

static void shoe(cairo_t* cr, const Look& look, Point foot, double size, double line) {
  // The shoe reaches further right than left, so the toe points the way the figure faces: with
  // size 20 it runs from 11 behind the foot to 18 ahead.
  roundedRect(cr, foot.x - size * 0.55, foot.y - size * 0.55, size * 1.45, size * 0.75, size * 0.35);
  paintShape(cr, look.shoes, line);
  cairo_rectangle(cr, foot.x - size * 0.5, foot.y + size * 0.05, size * 1.35, size * 0.12);
  fillPath(cr, look.accent.withAlpha(0.9));
}

static void hand(cairo_t* cr, const Look& look, Point p, double size, double line) {
  circlePath(cr, p.x, p.y, size * 0.55);
  paintShape(cr, look.skin, line);
}

static void sideHead(cairo_t* cr, const Look& look, const Pose& p, double line) {
  const double r = p.headRadius;
  const Point h = p.head;
  if (look.ponytail) {
    // The ponytail swings out behind, away from the way of travel.
    cairo_new_path(cr);
    // Both ends of the hair lie inside the head's circle, so the head painted next hides where it
    // is tied on.
    cairo_move_to(cr, h.x - r * 0.6, h.y - r * 0.5);
    cairo_curve_to(cr, h.x - r * 1.8, h.y - r * 0.7, h.x - r * 2.0, h.y + r * 0.6, h.x - r * 1.5, h.y + r * 0.9);
    cairo_curve_to(cr, h.x - r * 1.3, h.y + r * 0.2, h.x - r * 1.0, h.y, h.x - r * 0.5, h.y + r * 0.1);
    cairo_close_path(cr);
    paintShape(cr, look.hair, line);
  }
  circlePath(cr, h.x, h.y, r);
  paintShape(cr, look.skin, line);
  // Nose.
  circlePath(cr, h.x + r * 0.95, h.y + r * 0.1, r * 0.18);
  paintShape(cr, look.skin, line * 0.6);
  if (look.ponytail) {
    cairo_new_path(cr);
    // Angles grow clockwise on screen because y runs down: this arc goes from the left edge over
    // the crown to the right, and the two curves come back as the fringe.
    cairo_arc(cr, h.x, h.y, r * 1.02, M_PI * 0.95, M_PI * 1.9);
    cairo_curve_to(cr, h.x + r * 0.6, h.y - r * 0.3, h.x, h.y - r * 0.2, h.x - r * 0.3, h.y + r * 0.1);
    cairo_curve_to(cr, h.x - r * 0.6, h.y + r * 0.5, h.x - r * 0.9, h.y + r * 0.4, h.x - r * 1.0, h.y + r * 0.1);
    cairo_close_path(cr);
    paintShape(cr, look.hair, line);
  } else {
    // Beanie with a turned-up band and a bobble.
    cairo_new_path(cr);
    cairo_arc(cr, h.x - r * 0.05, h.y - r * 0.15, r * 1.02, M_PI * 1.0, M_PI * 2.0);
    cairo_close_path(cr);
    paintShape(cr, look.hair, line);
    // The band spans 0.32r above to 0.04r below the centre and so covers the cap's straight lower
    // edge at 0.15r above.
    roundedRect(cr, h.x - r * 1.12, h.y - r * 0.32, r * 2.16, r * 0.36, r * 0.15);
    paintShape(cr, look.hair.darker(0.12), line);
    circlePath(cr, h.x - r * 0.2, h.y - r * 1.2, r * 0.25);
    paintShape(cr, pal::cream, line * 0.7);
  }
  // Eye, cheek and mouth on the side that faces right.
  circlePath(cr, h.x + r * 0.45, h.y + r * 0.08, r * 0.13);
  fillPath(cr, pal::outline);
  circlePath(cr, h.x + r * 0.49, h.y + r * 0.03, r * 0.04);
  fillPath(cr, pal::white);
  circlePath(cr, h.x + r * 0.25, h.y + r * 0.45, r * 0.16);
  fillPath(cr, pal::rose.withAlpha(0.5));
  // cairo_arc draws a line from any current point to its own start, so the path must be empty
  // before the smile.
  cairo_new_path(cr);
  if (p.mouth == 2) {
    ellipsePath(cr, h.x + r * 0.62, h.y + r * 0.55, r * 0.16, r * 0.2);
    fillPath(cr, pal::outline);
  } else {
    // From 0.2 to 0.8 of pi is the bottom of a circle, which reads as a smile; any mouth value but
    // 1 and 2 gets the narrow one.
    cairo_arc(cr, h.x + r * 0.55, h.y + r * 0.38, r * (p.mouth == 1 ? 0.3 : 0.22), M_PI * 0.2, M_PI * 0.8);
    setColour(cr, pal::outline);
    cairo_set_line_width(cr, line * 0.7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

void drawFigure(cairo_t* cr, const Look& look, const Pose& p, double line) {
  // The limbs scale with the head: a radius of 20 gives 12.4 for the arms, about 14.3 for the legs
  // and 30 for the torso.
  const double limb = p.headRadius * 0.62;
  const Colour farTop = look.top.darker(0.15), farLegs = look.trousers.darker(0.15);
  // Far side first, so the near limbs overlap it.
  paintLimb(cr, p.neck, p.farElbow, p.farHand, limb, farTop, line);
  hand(cr, look, p.farHand, limb, line);
  paintLimb(cr, p.hip, p.farKnee, p.farFoot, limb * 1.15, farLegs, line);
  shoe(cr, look, p.farFoot, limb * 1.3, line);
  paintLimb(cr, p.hip, p.nearKnee, p.nearFoot, limb * 1.15, look.trousers, line);
  shoe(cr, look, p.nearFoot, limb * 1.3, line);
  // The torso covers the tops of both legs and of the far arm, and the near arm comes last so it
  // can pass in front of the face.
  paintRod(cr, p.neck, p.hip, p.headRadius * 1.5, look.top, line);
  sideHead(cr, look, p, line);
  paintLimb(cr, p.neck, p.nearElbow, p.nearHand, limb, look.top, line);
  hand(cr, look, p.nearHand, limb, line);
}

void drawFrontHead(cairo_t* cr, const Look& look, double cx, double cy, double r, int mouth, bool blink, double line) {
  if (look.ponytail) {
    // Hair behind the head, falling to the shoulders.
    roundedRect(cr, cx - r * 1.1, cy - r * 0.9, r * 2.2, r * 2.0, r * 0.9);
    paintShape(cr, look.hair, line);
  }
  // Ears.
  for (double side : {-1.0, 1.0}) {
    // Mirrored by side and painted before the head, which hides the inner halves.
    circlePath(cr, cx + side * r * 0.98, cy + r * 0.12, r * 0.2);
    paintShape(cr, look.skin, line);
  }
  circlePath(cr, cx, cy, r);
  paintShape(cr, look.skin, line);
  if (look.ponytail) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 1.03, M_PI * 1.0, M_PI * 2.0);
    cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.35, cx + r * 0.1, cy - r * 0.5, cx - r * 0.15, cy - r * 0.3);
    cairo_curve_to(cr, cx - r * 0.5, cy - r * 0.1, cx - r * 0.9, cy - r * 0.2, cx - r * 1.03, cy);
    cairo_close_path(cr);
    paintShape(cr, look.hair, line);
  } else {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - r * 0.12, r * 1.04, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    paintShape(cr, look.hair, line);
    roundedRect(cr, cx - r * 1.12, cy - r * 0.3, r * 2.24, r * 0.34, r * 0.15);
    paintShape(cr, look.hair.darker(0.12), line);
    circlePath(cr, cx, cy - r * 1.18, r * 0.22);
    paintShape(cr, pal::cream, line * 0.7);
  }
  for (double side : {-1.0, 1.0}) {
    const double ex = cx + side * r * 0.36, ey = cy + r * 0.22;
    if (blink) {
      cairo_new_path(cr);
      cairo_arc(cr, ex, ey - r * 0.04, r * 0.12, M_PI * 0.15, M_PI * 0.85);
      setColour(cr, pal::outline);
      cairo_set_line_width(cr, line * 0.8);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    } else {
      ellipsePath(cr, ex, ey, r * 0.11, r * 0.14);
      fillPath(cr, pal::outline);
      // The glint moves right in both eyes instead of being mirrored, so the light seems to come
      // from one side.
      circlePath(cr, ex + r * 0.03, ey - r * 0.05, r * 0.04);
      fillPath(cr, pal::white);
    }
    circlePath(cr, cx + side * r * 0.6, cy + r * 0.5, r * 0.15);
    fillPath(cr, pal::rose.withAlpha(0.5));
  }
  // The mouth opens a little more on each frame of the talk.
  const double open = mouth * 0.07 * r;
  cairo_new_path(cr);
  if (mouth == 0) {
    cairo_arc(cr, cx, cy + r * 0.42, r * 0.3, M_PI * 0.2, M_PI * 0.8);
    setColour(cr, pal::outline);
    cairo_set_line_width(cr, line * 0.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_move_to(cr, cx - r * 0.3, cy + r * 0.58);
    cairo_curve_to(cr, cx - r * 0.2, cy + r * 0.6 + open * 2.2, cx + r * 0.2, cy + r * 0.6 + open * 2.2, cx + r * 0.3,
                   cy + r * 0.58);
    cairo_close_path(cr);
    paintShape(cr, hex(0x8A2F4A), line * 0.8);
    ellipsePath(cr, cx, cy + r * 0.62 + open * 1.2, r * 0.12, open * 0.5 + 1);
    fillPath(cr, pal::rose);
  }
}

}  // namespace baker
