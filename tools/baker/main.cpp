// The picture baker: draws every picture of the application package with
// cairo, writes them as PNG files into the package folder, checks that it drew
// exactly the pictures of the manifest, packs them onto atlas pages for the
// game (atlas.h) and writes a contact sheet for review.
//
// usage: baker <package folder> <manifest> <contact sheet.png>
#include <atomic>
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
bool bakeAll(const baker::PictureList& pictures, const std::string& folder, std::vector<baker::Baked>& baked) {
  baked.assign(pictures.size(), {});
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto worker = [&] {
    for (size_t i = next++; i < pictures.size(); i = next++) {
      cairo_surface_t* s = baker::renderPicture(pictures[i]);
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
  if (argc != 4) {
    std::cerr << "usage: baker <package folder> <manifest> <contact sheet.png>\n";
    return 2;
  }
  std::vector<std::string> names;
  if (!baker::readManifest(argv[2], names)) return 1;
  baker::addVehiclePictureNames(names);
  const baker::PictureList pictures = allPictures();
  if (!baker::matchesManifest(pictures, names)) return 1;

  std::vector<baker::Baked> baked;
  bool ok = bakeAll(pictures, argv[1], baked);
  ok = baker::writeContactSheet(baked, argv[3]) && ok;
  ok = baker::writeAtlases(baked, argv[1]) && ok;
  for (baker::Baked& b : baked) cairo_surface_destroy(b.surface);
  if (ok) std::cout << "baker: " << pictures.size() << " pictures in " << argv[1] << "\n";
  return ok ? 0 : 1;
}
