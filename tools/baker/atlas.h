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

}  // namespace baker
