// Levelling: the last step of every baked sound before it is encoded. Brings
// the sound to its group's loudness (loudness.h), holding its peaks under
// full scale with a look-ahead limiter, and fades a one-shot out over its
// last 20 ms so that it never ends in a click. Music loops keep their ends
// as they are: they run into their own start.
#pragma once

#include "tools/synth/loudness.h"
#include "tools/synth/sound.h"

namespace synth {

// Returns the loudness the sound had before levelling. The target is the
// loudness of the encoded MP3, as the player hears it.
double level(Sound& sound, const loudness::Group& group);

// The 20 ms fade-out of one-shots.
constexpr double kFadeOutSeconds = 0.02;

}  // namespace synth
