// The building blocks of every recipe: oscillators, a seeded noise source,
// envelopes and small filters. All of them work one sample at a time so a
// recipe can bend any parameter while it plays.
#pragma once

#include <cstdint>

namespace synth {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

enum class Wave { Sine, Triangle, Square, Saw, Pulse25 };

// One cycle of a wave at phase 0..1 (any phase is folded into 0..1).
float oscillator(Wave wave, double phase);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiToHz(double note);

// Deterministic white noise, so every bake gives the same bytes.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x1234567u) : state_(seed ? seed : 1u) {}
    float next();            // -1..1
    double uniform();        // 0..1
private:
    std::uint32_t state_;
};

// Attack, hold at 1, exponential decay with the given time constant.
float percussive(double t, double attack, double decayTime);
// Attack / decay / sustain level / release starting at `noteLength`.
float adsr(double t, double attack, double decay, double sustain, double release, double noteLength);
// Linear rise to 1 over `attack`, linear fall to 0 over the last `release`
// seconds of `length`.
float swell(double t, double attack, double release, double length);
// Exponential glide from a to b over `time`, then b.
double glide(double t, double a, double b, double time);

// One-pole low-pass; cutoff may change every sample.
class LowPass {
public:
    float process(float in, double cutoffHz);
private:
    float state_ = 0.0f;
};

// One-pole high-pass (the input minus its low-passed self).
class HighPass {
public:
    float process(float in, double cutoffHz);
private:
    LowPass low_;
};

// Chamberlin state-variable filter: resonant low, band and high outputs.
class StateVariable {
public:
    struct Out { float low, band, high; };
    // q: resonance, 0.5 (gentle) .. 20 (ringing).
    Out process(float in, double cutoffHz, double q);
private:
    float low_ = 0.0f;
    float band_ = 0.0f;
};

// Soft saturation that keeps small signals linear.
float softClip(float x);

}  // namespace synth
