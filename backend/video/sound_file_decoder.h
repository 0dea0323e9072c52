// A sound file decoded with FFmpeg's libraries, for the desktop's video:
// the whole file as interleaved stereo floats at `rate` (any format FFmpeg
// reads), appended to `out`. False when it cannot be read. The Soundtrack's
// decoder on the desktop (soundtrack.h).
#pragma once

#include <string>
#include <vector>

namespace desktop {

bool decodeSoundFile(const std::string& path, int rate, std::vector<float>& out);

}  // namespace desktop
