// The band that plays the music loops: drums, bass, plucked and padded
// chords, a lead. Each plays one note into a Sound at a time in seconds.
#pragma once

#include "tools/synth/sound.h"

#include <cstdint>

namespace synth {

void playKick(Sound& s, double at, float gain);
void playSnare(Sound& s, double at, float gain, std::uint32_t seed);
void playHat(Sound& s, double at, float gain, bool open, std::uint32_t seed);
void playBass(Sound& s, double at, double midi, double length, float gain);
void playPluck(Sound& s, double at, double midi, double length, float gain, float pan, std::uint32_t seed);
void playPad(Sound& s, double at, double midi, double length, float gain, float pan);
void playLead(Sound& s, double at, double midi, double length, float gain);
void playBell(Sound& s, double at, double midi, float gain, float pan);

}  // namespace synth
