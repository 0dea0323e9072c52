// One picture of the package: its file name, its size in points and the
// function that draws it on a cleared canvas of that size (y grows downwards).
// A picture stands free unless it is marked edge to edge (tiles, panels,
// halves that meet their mirror image): the baker keeps a free-standing
// picture's drawing clear of its border so no outline is cut (margin.h).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace baker {

struct Picture {
  std::string name;
  int width;
  int height;
  std::function<void(cairo_t*)> draw;
  bool edgeToEdge = false;
  // Shown turned on the screen (the street's strips): its top and bottom
  // rows are left clear, and so is its atlas border there, so that linear
  // sampling fades its long edges instead of drawing them stair-stepped.
  bool turned = false;
};

using PictureList = std::vector<Picture>;

// The pixels a point of the picture being drawn on this thread (1 unless
// the package is baked finer): for the few drawings made in pixels (a
// blurred shadow's mask, a tile filled pixel by pixel).
double pixelsPerPoint();

// Each subject adds its pictures to the list.
void addVehiclePictures(PictureList& list);
void addRiderPictures(PictureList& list);
void addStreetPictures(PictureList& list);
void addHousePictures(PictureList& list);
void addObstaclePictures(PictureList& list);
void addEffectPictures(PictureList& list);
void addMenuPictures(PictureList& list);
void addPanelPictures(PictureList& list);
void addTitlePictures(PictureList& list);

// The names of the vehicles' pictures, from the vehicle catalogue: the picture
// list (assets/pictures.txt) leaves them out.
void addVehiclePictureNames(std::vector<std::string>& names);

}  // namespace baker
