// The two riders' bodies, drawn from a pose: joints in canvas points, the
// figure seen from its side facing right (the way the street runs).
#pragma once

#include <cairo.h>

#include "draw.h"

namespace baker {

struct Look {
  Colour skin, hair, top, trousers, shoes, accent;
  bool ponytail;  // rider 2: purple hair tied back; rider 1: an orange beanie
};

const Look& riderLook(int rider);  // 1 or 2

struct Pose {
  Point head;  // centre of the head
  double headRadius;
  Point neck, hip;
  Point farElbow, farHand, nearElbow, nearHand;
  Point farKnee, farFoot, nearKnee, nearFoot;
  int mouth;  // 0 smile, 1 grin, 2 open
};

void drawFigure(cairo_t* cr, const Look& look, const Pose& pose, double line);

// A face seen from the front, for the results screen's talking heads:
// mouth 0 closed smile .. 4 wide open; blink closes the eyes.
void drawFrontHead(cairo_t* cr, const Look& look, double cx, double cy, double r, int mouth, bool blink, double line);

}  // namespace baker
