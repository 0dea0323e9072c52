// Atlases: every baked picture packed onto a few big pages, so that the game
// draws one picture after another from the same page and the renderer sends
// them in one call. A step over the baked pictures, whatever they show: the
// pictures' own files stay as they are, and the game keeps asking for them
// by name; the engine finds them on the pages through the index.
//
// Index ("atlases.txt" in the package), one line a picture:
//   NAME PAGE X Y WIDTH HEIGHT
// in the page's pixels, origin top-left. Around each picture its edge pixels
// are repeated one pixel out, so sampling between pixels at its border (a
// smooth picture drawn scaled or turned) sees the picture, not its neighbour.
#pragma once

#include <string>
#include <vector>

#include "contact_sheet.h"

namespace baker {

// Writes the pages ("atlas_1.png", ...) and the index into `folder`.
bool writeAtlases(const std::vector<Baked>& pictures, const std::string& folder);

// Pictures that go onto pages of their own, named PREFIX1.png, PREFIX2.png...
struct AtlasGroup {
  std::string pagePrefix;
  std::vector<Baked> pictures;
};
// Writes each group's pages and one index of them all into `folder`. With
// `trimmed` a page is only as tall and as wide as its pictures need (the
// browser's package: a page costs its whole size in memory).
bool writeAtlasGroups(const std::vector<AtlasGroup>& groups, const std::string& folder, bool trimmed);

}  // namespace baker
