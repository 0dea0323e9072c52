// Parts that effects and instruments are built from: a pitched tone with a
// glide, a filtered noise burst, a struck metal body, a bubble and a plucked
// string. Each adds itself into a Sound at a time in seconds.
#pragma once

#include "tools/synth/dsp.h"
#include "tools/synth/sound.h"

#include <cstdint>
#include <initializer_list>

namespace synth {

struct Tone {
    Wave wave = Wave::Sine;
    double fromHz = 440.0;
    double toHz = 440.0;       // reached after glideTime (exponential glide)
    double glideTime = 0.1;
    double length = 0.2;       // the note holds this long, then releases
    double attack = 0.005;
    double decay = 0.1;        // decay to `sustain`
    double sustain = 1.0;
    double release = 0.05;
    float gain = 0.5f;
    float pan = 0.0f;
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0; // in semitones
    double lowPassHz = 0.0;    // 0: unfiltered
};
void addTone(Sound& sound, double at, const Tone& tone);

struct NoiseBurst {
    double length = 0.2;
    double attack = 0.002;
    double decayTime = 0.05;   // exponential decay time constant
    double tail = 0.005;       // the fade at its end, so a cut burst never clicks
    double fromHz = 2000.0;    // band-pass centre, gliding to toHz over length
    double toHz = 2000.0;
    double q = 1.0;
    float gain = 0.5f;
    float pan = 0.0f;
    std::uint32_t seed = 7;
};
void addNoise(Sound& sound, double at, const NoiseBurst& burst);

// A struck metal body: inharmonic partials of `baseHz` with their own decays.
void addMetal(Sound& sound, double at, double baseHz, std::initializer_list<double> ratios,
              double decayTime, float gain, float pan = 0.0f);

// A bubble: a sine whose pitch rises as it rings out.
void addBubble(Sound& sound, double at, double hz, double length, float gain, float pan = 0.0f);

// A plucked string (Karplus-Strong); brightness 0..1.
void addPluck(Sound& sound, double at, double hz, double length, float gain, float pan,
              double brightness, std::uint32_t seed);

}  // namespace synth
