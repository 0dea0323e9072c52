// A contact sheet: every baked picture as a labelled thumbnail on one PNG,
// for reviewing the whole package at a glance.
#pragma once

#include <string>
#include <vector>

#include <cairo.h>

namespace baker {

struct Baked {
  std::string name;
  cairo_surface_t* surface;  // owned by the caller
  bool turned = false;       // its atlas border is clear above and below (picture.h)
};

bool writeContactSheet(const std::vector<Baked>& pictures, const std::string& path);

}  // namespace baker
