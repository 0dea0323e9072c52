// Oscillators, noise, envelopes and filters.
#include "tools/synth/dsp.h"

#include "tools/synth/sound.h"

#include <algorithm>
#include <cmath>

namespace synth {

float oscillator(Wave wave, double phase) {
    // Subtracting the floor also folds negative phases (-0.25 becomes 0.75), so callers can let a
    // running phase grow without wrapping it.
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
    // Starts at -1, peaks at 1 when p is 0.5 and falls back to -1, a quarter cycle behind the
    // sine.
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
    case Wave::Pulse25: return p < 0.25 ? 1.0f : -1.0f;
    }
    return 0.0f;
}

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

float Noise::next() { return static_cast<float>(uniform() * 2.0 - 1.0); }

double Noise::uniform() {
    // xorshift32: tiny, fast and good enough for audio noise.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // A nonzero xorshift state never becomes zero, and the constructor replaces a zero seed, so
    // the result lies strictly between 0 and 1.
    return state_ / 4294967296.0;
}

float percussive(double t, double attack, double decayTime) {
    if (t < 0.0) return 0.0f;
    // With a zero attack this test fails for every t that gets here, so the division is never
    // reached.
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decayTime));
}

float adsr(double t, double attack, double decay, double sustain, double release, double noteLength) {
    if (t < 0.0) return 0.0f;
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < noteLength) return static_cast<float>(held(t));
    // Release starts from the level actually reached: a 0.05 s note with a 0.1 s attack fades from
    // 0.5, without a jump.
    const double level = held(noteLength);
    const double r = (t - noteLength) / release;
    return r >= 1.0 ? 0.0f : static_cast<float>(level * (1.0 - r));
}

float swell(double t, double attack, double release, double length) {
    if (t < 0.0 || t > length) return 0.0f;
    double v = 1.0;
    if (attack > 0.0 && t < attack) v = t / attack;
    // Where the two ramps overlap in a short sound, the lower one wins.
    if (release > 0.0 && t > length - release) v = std::min(v, (length - t) / release);
    return static_cast<float>(v);
}

double glide(double t, double a, double b, double time) {
    if (t >= time) return b;
    // Equal times give equal pitch ratios: 200 to 800 Hz passes 400 halfway. Both ends must be
    // nonzero and share a sign.
    return a * std::pow(b / a, std::max(0.0, t) / time);
}

float LowPass::process(float in, double cutoffHz) {
    const double c = std::clamp(cutoffHz, 1.0, kSampleRate * 0.45);
    // k stays between 0 and 1 (about 0.94 at the highest cutoff), so the state approaches the
    // input without overshooting.
    const float k = static_cast<float>(1.0 - std::exp(-kTwoPi * c / kSampleRate));
    state_ += k * (in - state_);
    return state_;
}

// Each call advances the inner low-pass, so call it once per sample.
float HighPass::process(float in, double cutoffHz) { return in - low_.process(in, cutoffHz); }

StateVariable::Out StateVariable::process(float in, double cutoffHz, double q) {
    const double c = std::clamp(cutoffHz, 10.0, kSampleRate / 6.0);  // stable range
    // The upper clamp makes f at most 2 * sin(pi / 6) = 1.
    const float f = static_cast<float>(2.0 * std::sin(kPi * c / kSampleRate));
    const float damp = static_cast<float>(1.0 / std::max(0.5, q));
    // The order matters: low uses the previous band, high uses the new low, and band then uses the
    // new high.
    low_ += f * band_;
    const float high = in - low_ - damp * band_;
    band_ += f * high;
    return {low_, band_, high};
}

float softClip(float x) { return std::tanh(x); }

}  // namespace synth
