// What the server and a verifier process say over the verifier's pipes:
//   to the verifier:   "ride BYTES\n" then the replay's text (BYTES bytes)
//   back, one line:    "figures ENDED FRAMES SCORE COINS\n"  (ENDED 1 or 0)
//                      "error WHY\n"                        (not played)
#pragma once

#include <string>

#include "backend/desktop/ride_replayer.h"

namespace server {

std::string figuresLine(const desktop::RideFigures& figures);
// False when the line is neither form.
bool readFiguresLine(const std::string& line, desktop::RideFigures& figures);

}  // namespace server
