// The output limiter on synthetic mixes: what sums past full scale comes out
// under the ceiling, between the samples too; what stays under it comes out
// untouched, only delayed; and voices start from zero with their 2 ms fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backend/common/output_limiter.h"
#include "backend/common/start_fade.h"

namespace backend {
namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// Interleaved stereo: a tone of `amplitude` with the right channel a quarter
// turn behind.
std::vector<float> tone(double hz, float amplitude, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        const double phase = 2 * kPi * hz * static_cast<double>(f) / kRate;
        out[f * 2] = amplitude * static_cast<float>(std::sin(phase));
        out[f * 2 + 1] = amplitude * static_cast<float>(std::cos(phase));
    }
    return out;
}

// A coin-like chime: a decaying 1.3 kHz tone.
std::vector<float> chime(float amplitude) {
    std::vector<float> out = tone(1318.5, amplitude, 0.45);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        const float decay = static_cast<float>(std::exp(-static_cast<double>(f) / (0.12 * kRate)));
        out[f * 2] *= decay;
        out[f * 2 + 1] *= decay;
    }
    return out;
}

// Adds `clip` into `mix` from frame `at` (the mix grows as needed).
void mixIn(std::vector<float>& mix, const std::vector<float>& clip, size_t at) {
    mix.resize(std::max(mix.size(), at * 2 + clip.size()), 0.0f);
    for (size_t i = 0; i < clip.size(); ++i) mix[at * 2 + i] += clip[i];
}

// Runs the mix through a fresh limiter in buffers of `block` frames, plus
// enough silence to flush the look-ahead.
std::vector<float> limited(std::vector<float> mix, size_t block = 1024) {
    OutputLimiter limiter(kRate);
    mix.resize(mix.size() + limiter.latency() * 2, 0.0f);
    for (size_t at = 0; at < mix.size() / 2; at += block)
        limiter.process(mix.data() + at * 2, std::min(block, mix.size() / 2 - at));
    return mix;
}

float samplePeak(const std::vector<float>& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

// The peak between samples too: each channel upsampled 4 times with a long
// windowed sinc (a finer look than the limiter's own).
float truePeak(const std::vector<float>& s) {
    const int up = 4, half = 24;
    float peak = samplePeak(s);
    const size_t frames = s.size() / 2;
    for (int c = 0; c < 2; ++c)
        for (size_t f = half; f + half < frames; ++f)
            for (int k = 1; k < up; ++k) {
                double v = 0.0, weights = 0.0;
                for (int t = -half + 1; t <= half; ++t) {
                    const double x = static_cast<double>(k) / up - t;
                    const double w = std::sin(kPi * x) / (kPi * x) * (0.5 + 0.5 * std::cos(kPi * x / half));
                    v += s[(f + static_cast<size_t>(t + half) - half) * 2 + c] * w;
                    weights += w;
                }
                peak = std::max(peak, static_cast<float>(std::fabs(v / weights)));
            }
    return peak;
}

TEST(OutputLimiter, OverFullScaleMixesComeOutUnderTheCeiling) {
    const float ceiling = std::pow(10.0f, OutputLimiter::kCeilingDb / 20.0f);
    struct Case {
        const char* name;
        std::vector<float> mix;
    };
    std::vector<Case> cases;
    {
        // A string of ten coins, one every 60 ms, over music: sums to ~2.5.
        std::vector<float> mix = tone(110.0, 0.3f, 1.2);
        for (int i = 0; i < 10; ++i) mixIn(mix, chime(0.7f), static_cast<size_t>(i * 0.06 * kRate));
        cases.push_back({"coins over music", mix});
    }
    {
        // A voice-like buzz and a crash's thump starting together at 1.4.
        std::vector<float> mix = tone(220.0, 0.7f, 0.8);
        mixIn(mix, tone(55.0, 0.7f, 0.5), 0);
        cases.push_back({"voice and crash", mix});
    }
    // Near a quarter of the rate the peaks fall between the samples.
    cases.push_back({"inter-sample peaks", tone(kRate / 4.0 + 37.0, 1.3f, 0.3)});
    {
        // A sudden step from silence to three times full scale.
        std::vector<float> mix(size_t(0.1 * kRate) * 2, 0.0f);
        mixIn(mix, tone(1000.0, 3.0f, 0.2), mix.size() / 2);
        cases.push_back({"sudden step", mix});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(samplePeak(c.mix), 1.2f);
        const std::vector<float> out = limited(c.mix);
        EXPECT_LE(samplePeak(out), ceiling * 1.0001f);
        // Between the samples (where a step like the right channel's first
        // one rings a little) still under -1 dB of full scale.
        EXPECT_LE(truePeak(out), std::pow(10.0f, -1.0f / 20.0f));
        // Limited, not silenced: the loud part is still near the ceiling.
        EXPECT_GT(samplePeak(out), ceiling * 0.9f);
    }
}

TEST(OutputLimiter, AMixUnderTheCeilingPassesUntouchedOnlyDelayed) {
    std::vector<float> mix = tone(440.0, 0.5f, 0.5);
    mixIn(mix, chime(0.3f), 4000);
    for (size_t block : {size_t(1), size_t(256), size_t(1024)}) {
        SCOPED_TRACE(block);
        OutputLimiter limiter(kRate);
        const size_t delay = limiter.latency();
        EXPECT_LT(delay, static_cast<size_t>(0.003 * kRate)) << "the look-ahead is heard as latency";
        const std::vector<float> out = limited(mix, block);
        for (size_t i = 0; i < mix.size(); ++i) ASSERT_EQ(out[i + delay * 2], mix[i]) << "sample " << i;
        for (size_t i = 0; i < delay * 2; ++i) ASSERT_EQ(out[i], 0.0f);
    }
}

TEST(OutputLimiter, GainComesBackAfterALoudMoment) {
    // Full scale twice for 50 ms, then a quiet tone for a second.
    std::vector<float> mix = tone(300.0, 2.0f, 0.05);
    mixIn(mix, tone(300.0, 0.2f, 1.0), mix.size() / 2);
    OutputLimiter limiter(kRate);
    std::vector<float> loud(mix.begin(), mix.begin() + static_cast<long>(0.05 * kRate) * 2);
    limiter.process(loud.data(), loud.size() / 2);
    EXPECT_LT(limiter.gain(), 0.5f);
    std::vector<float> rest(mix.begin() + static_cast<long>(loud.size()), mix.end());
    limiter.process(rest.data(), rest.size() / 2);
    EXPECT_EQ(limiter.gain(), 1.0f) << "the quiet part ends at full gain";
}

TEST(StartFade, AVoiceStartsFromZeroAndReachesItsLevelIn2Ms) {
    std::vector<float> clip(200 * 2, 0.8f);  // a sound that starts on a big sample
    fadeInStart(clip.data(), clip.size() / 2, 2, kRate);
    const size_t fade = static_cast<size_t>(kStartFadeSeconds * kRate);
    EXPECT_EQ(clip[0], 0.0f);
    EXPECT_EQ(clip[1], 0.0f);
    for (size_t f = 1; f < fade; ++f) {
        EXPECT_GT(clip[f * 2], clip[(f - 1) * 2]) << "frame " << f;
        // Each step is small: no click is left, only a 2 ms rise.
        EXPECT_LT(clip[f * 2] - clip[(f - 1) * 2], 0.8f * 0.05f) << "frame " << f;
    }
    for (size_t f = fade; f < clip.size() / 2; ++f) EXPECT_EQ(clip[f * 2], 0.8f) << "frame " << f;
}

}  // namespace
}  // namespace backend
