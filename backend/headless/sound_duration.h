// How long a sound file plays, read from the file itself: no audio device is
// opened, so headless runs and tests know durations on any machine.
#pragma once

#include <string>

namespace backend {

// Seconds of sound in an MP3 (frames counted, the encoder's delay and padding
// left out when the file records them) or a WAV file; 0 when the file is
// missing, empty or neither.
double soundDurationSeconds(const std::string& path);

}  // namespace backend
