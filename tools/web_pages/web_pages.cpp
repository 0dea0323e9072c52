// web_pages: packs the baked pictures again onto atlas pages by groups, for
// the browser's package, which is fetched in parts: the pictures of a part
// lie on that part's own pages, and each page is only as tall as its
// pictures need.
//
// usage: web_pages <baked package folder> <out folder> <groups file>
// The groups file has one line a picture, "PAGE_PREFIX PICTURE"; the pages
// are PAGE_PREFIX1.png, PAGE_PREFIX2.png, ... and "atlases.txt" indexes them
// all (atlas.h). The pictures are read from their own files.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "atlas.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: web_pages <baked package folder> <out folder> <groups file>\n";
    return 2;
  }
  const std::string package = argv[1];
  std::ifstream list(argv[3]);
  if (!list) {
    std::cerr << "web_pages: cannot read " << argv[3] << "\n";
    return 1;
  }
  std::vector<baker::AtlasGroup> groups;
  bool ok = true;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string prefix, picture;
    if (!(fields >> prefix >> picture)) continue;
    cairo_surface_t* surface = cairo_image_surface_create_from_png((package + "/" + picture).c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      std::cerr << "web_pages: cannot read " << package << "/" << picture << "\n";
      cairo_surface_destroy(surface);
      ok = false;
      continue;
    }
    if (groups.empty() || groups.back().pagePrefix != prefix) groups.push_back({prefix, {}});
    groups.back().pictures.push_back({picture, surface});
  }
  ok = baker::writeAtlasGroups(groups, argv[2], true) && ok;
  for (baker::AtlasGroup& group : groups)
    for (baker::Baked& b : group.pictures) cairo_surface_destroy(b.surface);
  return ok ? 0 : 1;
}
