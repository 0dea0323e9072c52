// OutputLimiter: the last stage of the game's sound, on the whole mix (the
// sound card's stream and a video's soundtrack). Many effects at once (a
// string of coins, a praise voice over a crash) can sum past full scale;
// the limiter turns the mix down just enough, for just as long, so that its
// peaks, between the samples too, stay under the ceiling. A mix that stays
// under the ceiling passes unchanged, only delayed by the look-ahead.
//
// How: each incoming frame's peak is estimated four times oversampled (the
// peak a sound card's reconstruction filter makes between two samples); the
// gain it needs is held over the look-ahead and eased back up with the
// release, then smoothed by a moving average as long as the look-ahead, so
// the gain is already down when the loud frame leaves the delay line.
//
// process() allocates nothing and takes no lock: it runs on the audio thread.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace backend {

class OutputLimiter {
public:
    static constexpr int kChannels = 2;  // interleaved stereo
    // The game's output: -1.5 dB of full scale, so that with what the
    // four-times oversampled estimate misses it stays under -1 dB true peak.
    static constexpr float kCeilingDb = -1.5f;

    explicit OutputLimiter(int sampleRate, float ceilingDb = kCeilingDb);

    // Limits `frames` interleaved stereo frames in place. The output is the
    // input of kLookAhead frames ago (silence at first).
    void process(float* samples, std::size_t frames);

    // Frames between a sample going in and coming out.
    std::size_t latency() const { return delay_; }
    // The gain applied to the frame that went out last (1: untouched).
    float gain() const { return lastGain_; }
    float ceiling() const { return ceiling_; }

private:
    static constexpr int kOversample = 4;
    static constexpr int kTaps = 12;  // per phase of the interpolator

    float truePeak() const;
    float heldNeed() const;

    float ceiling_;
    double release_;  // per frame, towards gain 1
    std::size_t lookAhead_;
    std::size_t delay_;

    // The interpolator: kOversample - 1 phases between two samples.
    std::array<std::array<float, kTaps>, kOversample - 1> phases_{};
    // The last kTaps input frames per channel, newest last (shifted).
    std::array<std::array<float, kTaps>, kChannels> history_{};

    // Rings, all as long as the look-ahead (+1 for the need), sized once.
    std::vector<float> need_;     // the gain each frame needs
    std::vector<float> envelope_; // held need, eased back up
    std::vector<float> delayed_;  // the audio, interleaved
    std::size_t needAt_ = 0, envelopeAt_ = 0, delayAt_ = 0;
    double envelopeSum_;
    double envelopeNow_ = 1.0;  // double: the release's last small steps are below a float's resolution at 1
    float lastGain_ = 1.0f;
};

}  // namespace backend
