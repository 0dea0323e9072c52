// Reusable sound parts.
#include "tools/synth/parts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace synth {

// Renders pitched tones, noise bursts, struck metal, bubbles and plucked strings sample by sample
// into a caller's Sound, from a start in seconds turned into frames. Whatever phase, filter or
// noise a call needs is local to it, so parts share nothing but the buffer and simply add up where
// they overlap. Each takes a raw source, shapes it with an envelope and a gain, and hands it to
// Sound::add, which pans it and grows or wraps the buffer.
void addTone(Sound& sound, double at, const Tone& tone) {
    const std::size_t start = toFrames(at);
    const std::size_t count = toFrames(tone.length + tone.release);
    LowPass filter;
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double hz = glide(t, tone.fromHz, tone.toHz, tone.glideTime);
        // Dividing by 12 turns semitones into octaves: a depth of 12 would swing the pitch between
        // half and double.
        if (tone.vibratoDepth > 0.0)
            hz *= std::pow(2.0, tone.vibratoDepth / 12.0 * std::sin(kTwoPi * tone.vibratoHz * t));
        // The phase is summed frame by frame, not computed as hz times t, so a changing pitch
        // bends the wave without a jump.
        phase += hz / kSampleRate;
        float s = oscillator(tone.wave, phase);
        if (tone.lowPassHz > 0.0) s = filter.process(s, tone.lowPassHz);
        const float env = adsr(t, tone.attack, tone.decay, tone.sustain, tone.release, tone.length);
        sound.add(start + i, s * env * tone.gain, tone.pan);
    }
}

void addNoise(Sound& sound, double at, const NoiseBurst& burst) {
    const std::size_t start = toFrames(at);
    const std::size_t count = toFrames(burst.length);
    Noise noise(burst.seed);
    StateVariable filter;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = glide(t, burst.fromHz, burst.toHz, burst.length);
        const float band = filter.process(noise.next(), hz, burst.q).band;
        // The fade is capped at the burst's length, so a burst shorter than its tail still gets
        // one that fits.
        const float tail = swell(t, 0.0, std::min(burst.tail, burst.length), burst.length);
        sound.add(start + i, band * percussive(t, burst.attack, burst.decayTime) * tail * burst.gain, burst.pan);
    }
}

void addMetal(Sound& sound, double at, double baseHz, std::initializer_list<double> ratios,
              double decayTime, float gain, float pan) {
    const std::size_t start = toFrames(at);
    const std::size_t count = toFrames(decayTime * 6.0);
    // The partials split the gain evenly: four ratios at gain 0.4 get 0.1 each.
    const float each = gain / static_cast<float>(ratios.size());
    int k = 0;
    for (double ratio : ratios) {
        // Higher partials die sooner, as in a real plate or can.
        const double decay = decayTime / (1.0 + 0.4 * k++);
        const double hz = baseHz * ratio;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const float s = static_cast<float>(std::sin(kTwoPi * hz * t));
            sound.add(start + i, s * percussive(t, 0.001, decay) * each, pan);
        }
    }
}

void addBubble(Sound& sound, double at, double hz, double length, float gain, float pan) {
    const std::size_t start = toFrames(at);
    const std::size_t count = toFrames(length);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The pitch climbs in a straight line to 2.5 times hz: 400 Hz ends near 1000 Hz.
        phase += hz * (1.0 + 1.5 * t / length) / kSampleRate;
        const float env = percussive(t, 0.002, length / 3.0) * swell(t, 0.0, 0.004, length);
        sound.add(start + i, static_cast<float>(std::sin(kTwoPi * phase)) * env * gain, pan);
    }
}

void addPluck(Sound& sound, double at, double hz, double length, float gain, float pan,
              double brightness, std::uint32_t seed) {
    // One trip round the line is one cycle, rounded to whole frames: 440 Hz gives 100 frames, so
    // it sounds at 441 Hz. At least two are needed for a sample to have a neighbour.
    const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(kSampleRate / hz + 0.5));
    std::vector<float> line(period);
    Noise noise(seed);
    LowPass excite;
    // A softer excitation gives a rounder, less twangy string.
    for (float& s : line) s = excite.process(noise.next(), 500.0 + 9000.0 * brightness);
    const std::size_t start = toFrames(at);
    const std::size_t count = toFrames(length);
    const float damping = static_cast<float>(0.5 * (0.985 + 0.014 * brightness));
    std::size_t index = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t next = (index + 1) % period;
        const float out = line[index];
        // Averaging neighbours on each trip dulls and quietens the string. The factor includes the
        // half of the average and stays below 0.5 for brightness 0..1 (0.4925 to 0.4995), so the
        // line dies away; brighter strings ring longer.
        line[index] = (line[index] + line[next]) * damping;
        index = next;
        const double t = static_cast<double>(i) / kSampleRate;
        // A 2 ms attack: a string plucked from rest starts without a click.
        sound.add(start + i, out * swell(t, 0.002, 0.02, length) * gain, pan);
    }
}

}  // namespace synth
