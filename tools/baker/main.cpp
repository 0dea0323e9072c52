// The picture baker: draws every picture of the application package with
// cairo, writes them as PNG files into the package folder, checks that it drew
// exactly the pictures of the manifest, packs them onto atlas pages for the
// game (atlas.h) and writes a contact sheet for review.
//
// usage: baker <package folder> <manifest> <contact sheet.png | -> [PIXELS_PER_POINT]
//
// With a scale, every picture is drawn on round(its size x scale) pixels
// (the sharp package of the desktop's big videos), and the folder's
// "pixels_per_point.txt" says so, so the game keeps each picture's size in
// points.
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "atlas.h"
#include "contact_sheet.h"
#include "manifest.h"
#include "margin.h"
#include "picture.h"

namespace {

baker::PictureList allPictures() {
  baker::PictureList list;
  baker::addVehiclePictures(list);
  baker::addRiderPictures(list);
  baker::addStreetPictures(list);
  baker::addHousePictures(list);
  baker::addObstaclePictures(list);
  baker::addEffectPictures(list);
  baker::addMenuPictures(list);
  baker::addPanelPictures(list);
  baker::addTitlePictures(list);
  return list;
}

// Pictures are independent, so they are drawn on every core; each worker takes
// the next undrawn index.
bool bakeAll(const baker::PictureList& pictures, const std::string& folder, double scale,
             std::vector<baker::Baked>& baked) {
  baked.assign(pictures.size(), {});
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto worker = [&] {
    for (size_t i = next++; i < pictures.size(); i = next++) {
      cairo_surface_t* s = baker::renderPicture(pictures[i], scale);
      const std::string path = folder + "/" + pictures[i].name;
      if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
          cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::cerr << "baker: cannot write " << path << "\n";
        ok = false;
      }
      baked[i] = {pictures[i].name, s, pictures[i].turned};
    }
  };
  const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  double scale = 1.0;
  if (argc == 5) {
    char* end = nullptr;
    scale = std::strtod(argv[4], &end);
    if (*end || !(scale >= 1 && scale <= 4)) argc = 0;
  }
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: baker <package folder> <manifest> <contact sheet.png> [PIXELS_PER_POINT, 1 to 4]\n";
    return 2;
  }
  std::vector<std::string> names;
  if (!baker::readManifest(argv[2], names)) return 1;
  baker::addVehiclePictureNames(names);
  const baker::PictureList pictures = allPictures();
  if (!baker::matchesManifest(pictures, names)) return 1;

  std::vector<baker::Baked> baked;
  bool ok = bakeAll(pictures, argv[1], scale, baked);
  if (scale != 1.0) {
    const std::string marker = std::string(argv[1]) + "/pixels_per_point.txt";
    std::ofstream out(marker);
    out << scale << "\n";
    if (!out.flush()) {
      std::cerr << "baker: cannot write " << marker << "\n";
      ok = false;
    }
  }
  if (std::string(argv[3]) != "-") ok = baker::writeContactSheet(baked, argv[3]) && ok;  // "-": none
  ok = baker::writeAtlases(baked, argv[1]) && ok;
  for (baker::Baked& b : baked) cairo_surface_destroy(b.surface);
  if (ok) std::cout << "baker: " << pictures.size() << " pictures in " << argv[1] << "\n";
  return ok ? 0 : 1;
}
