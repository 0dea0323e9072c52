// Sound: a stereo buffer of float samples at 44.1 kHz, the canvas every recipe
// draws on, and the 16-bit WAV writer that hands it to the MP3 encoder.
//
// A sound made for looping wraps: whatever is added past its end lands at its
// start, so the tail of the last note rings on into the first beat and the
// seam is continuous by construction. A song is best rendered past its end
// and folded with loopFrom(), which also cross-fades its seam.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;

class Sound {
public:
    // A one-shot sound grows when something is added past its end.
    static Sound oneShot(double seconds);
    // A loop of exactly `frames` frames; additions past the end wrap around.
    static Sound loop(std::size_t frames);
    // The same samples as a loop (a music file read back for levelling).
    static Sound loopOf(const Sound& samples);
    // A loop of `frames` frames from a render that runs on past them (the
    // notes still ringing at the end): what lies past the end is laid over
    // the start, as a loop wraps, and the start's own sound fades in under
    // it over `seamSeconds`. So the loop comes round from the level it ended
    // at, not from its quiet end straight into its loud first beat.
    static Sound loopFrom(const Sound& render, std::size_t frames, double seamSeconds);

    std::size_t frames() const { return left_.size(); }
    bool wraps() const { return wraps_; }

    // Adds one sample; pan -1 is hard left, +1 hard right (constant power).
    void add(std::size_t frame, float value, float pan = 0.0f);
    void addStereo(std::size_t frame, float left, float right);
    float left(std::size_t frame) const { return left_[frame]; }
    float right(std::size_t frame) const { return right_[frame]; }

    // Mixes another sound in at `atSeconds`, scaled by gain.
    void mix(const Sound& other, double atSeconds, float gain = 1.0f);
    float peak() const;
    void scale(float gain);
    // Scales so the loudest sample sits at `target` (1.0 = full scale).
    void normalize(float target);
    // Drops trailing near-silence, keeping a short tail (one-shots only).
    void trimTail(float threshold = 1e-4f);

    // Writes 16-bit stereo PCM; false if the file cannot be written.
    bool writeWav(const std::string& path) const;
    // Reads a 16-bit stereo 44.1 kHz PCM file (what writeWav and sox write)
    // as a one-shot; false with a line in `error` for anything else.
    static bool readWav(const std::string& path, Sound& out, std::string& error);
    // Both channels interleaved, left first.
    std::vector<float> interleaved() const;

private:
    Sound(std::size_t frames, bool wraps);
    std::size_t slot(std::size_t frame);

    std::vector<float> left_;
    std::vector<float> right_;
    bool wraps_;
};

inline std::size_t toFrames(double seconds) {
    return static_cast<std::size_t>(seconds * kSampleRate + 0.5);
}

}  // namespace synth
