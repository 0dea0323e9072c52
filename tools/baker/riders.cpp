// The two riders: rider 1 (orange beanie, teal hoodie) on the even vehicles
// from 2 up, rider 2 (purple ponytail, yellow jacket) on the cart and the odd
// vehicles. Ride poses are drawn about three times their on-screen size; the
// vehicle table puts each rider's bottom edge where its feet or seat belong.
// Also the home screen's idle loops (6 frames) and the results screen's
// talking heads (5 frames).
#include <cmath>
#include <string>

#include "figure.h"
#include "picture.h"

namespace baker {

namespace {

constexpr double kLine = kRideLine;

// Standing with both hands forward on a handlebar (scooter, seegway).
Pose handlebarPose() {
  return {{102, 48}, 36, {92, 96}, {90, 188},
          {118, 140}, {160, 140}, {126, 146}, {166, 146},
          {80, 236}, {74, 284}, {100, 238}, {104, 284}, 1};
}

// Standing, arms out in front holding on (beer tank, buggy, bathtub).
Pose standingPose() {
  return {{100, 48}, 36, {92, 96}, {90, 188},
          {122, 128}, {150, 110}, {128, 136}, {158, 120},
          {80, 236}, {74, 284}, {102, 238}, {106, 284}, 2};
}

// Sitting astride, legs down the sides (pony, banana, piggy bank). The seat
// is 150 above the picture's bottom edge.
Pose astridePose() {
  return {{104, 46}, 36, {94, 92}, {88, 168},
          {120, 126}, {156, 136}, {128, 132}, {162, 142},
          {128, 200}, {116, 300}, {136, 204}, {124, 304}, 1};
}

// Kneeling in the cart with both arms up, cheering.
Pose cheeringPose() {
  return {{98, 84}, 38, {92, 132}, {88, 224},
          {66, 100}, {48, 52}, {124, 104}, {148, 52},
          {128, 262}, {92, 316}, {134, 266}, {100, 320}, 2};
}

// Sitting in the soapbox car, legs stretched forward, hands on the wheel.
Pose seatedPose() {
  return {{90, 52}, 38, {84, 100}, {78, 188},
          {116, 140}, {150, 126}, {124, 146}, {158, 132},
          {140, 176}, {190, 200}, {146, 180}, {196, 206}, 1};
}

// Sideways on a board, knees bent, arms out for balance.
Pose boardPose(bool low) {
  const double d = low ? 18 : 0;
  return {{104, 50 + d}, 36, {100, 98 + d}, {100, 186 + d / 2},
          {60, 130 + d}, {24, 160 + d}, {142, 128 + d}, {182, 112 + d},
          {62, 236}, {54, 286}, {146, 236}, {150, 286}, 1};
}

// The home screen's idle loop: a little bounce and a wave over 6 frames.
Pose idlePose(int rider, int frame) {
  const double t = frame * 2 * M_PI / 6;
  const double bob = 3 * std::sin(t);
  Pose p{{84, 50 + bob}, 36, {80, 98 + bob}, {80, 190 + bob},
         {60, 146 + bob}, {56, 190 + bob}, {104, 146 + bob}, {108, 190 + bob},
         {70, 240}, {66, 290}, {92, 240}, {96, 290}, frame % 3 == 0 ? 1 : 0};
  if (rider == 2) {
    // Rider 2 waves: the near hand swings above her head.
    const double swing = 18 * std::sin(t);
    p.nearElbow = {118, 110 + bob};
    p.nearHand = {132 + swing, 58 + bob};
  } else {
    // Rider 1 taps his foot and rocks his arms.
    p.nearFoot = {98, 290 - 6 * std::max(0.0, std::sin(t))};
    p.farHand = {52 - 4 * std::sin(t), 188 + bob};
    p.nearHand = {112 + 4 * std::sin(t), 188 + bob};
  }
  return p;
}

Picture figurePicture(const std::string& name, int w, int h, int rider, Pose pose, double line) {
  return {name, w, h, [=](cairo_t* cr) { drawFigure(cr, riderLook(rider), pose, line); }};
}

void talkingHead(cairo_t* cr, int rider, int frame) {
  const Look& look = riderLook(rider);
  // Shoulders in the rider's top colour below the head.
  roundedRect(cr, 40, 190, 160, 90, 40);
  paintShape(cr, look.top, 5);
  roundedRect(cr, 100, 186, 40, 30, 10);
  paintShape(cr, look.skin, 5);
  const int mouths[] = {0, 2, 4, 3, 1};
  drawFrontHead(cr, look, 120, 118, 78, mouths[frame], frame == 4, 5);
}

}  // namespace

void addRiderPictures(PictureList& list) {
  list.push_back(figurePicture("char1a.png", 190, 312, 1, astridePose(), kLine));
  list.push_back(figurePicture("char1b.png", 180, 296, 1, standingPose(), kLine));
  list.push_back(figurePicture("char2a.png", 184, 296, 2, handlebarPose(), kLine));
  list.push_back(figurePicture("char2b.png", 180, 330, 2, cheeringPose(), kLine));
  list.push_back(figurePicture("char2c.png", 212, 222, 2, seatedPose(), kLine));
  list.push_back(figurePicture("char2d.png", 200, 298, 2, boardPose(false), kLine));
  list.push_back(figurePicture("char2d_longb.png", 200, 298, 2, boardPose(true), kLine));
  for (int rider = 1; rider <= 2; ++rider) {
    for (int f = 1; f <= 6; ++f) {
      list.push_back(figurePicture("home_char" + std::to_string(rider) + "_" + std::to_string(f) + ".png", 170, 302,
                                   rider, idlePose(rider, f - 1), 4.5));
    }
    for (int f = 1; f <= 5; ++f) {
      list.push_back({"final_head" + std::to_string(rider) + "_" + std::to_string(f) + ".png", 240, 284,
                      [=](cairo_t* cr) { talkingHead(cr, rider, f - 1); }});
    }
  }
}

}  // namespace baker
