// The start of every sound the game mixes: a 2 ms fade-in. A sound that
// starts on a sample far from zero steps there from silence, and a step is
// a click over the whole band, up to 22 kHz, where the sounds themselves hold
// nothing; 2 ms is too short to soften any attack the player hears.
#pragma once

#include <cstddef>

namespace backend {

constexpr double kStartFadeSeconds = 0.002;

// The gain of a sound's frame `played` frames after it started: rising from
// 0 at its first frame to 1 at 2 ms (a quarter sine, squared), 1 after.
float startFadeGain(std::size_t played, int sampleRate);

// Fades the first 2 ms of interleaved samples in, in place.
void fadeInStart(float* samples, std::size_t frames, int channels, int sampleRate);

}  // namespace backend
