// Levelling: gain to the target, a limiter for the peaks, the fade-out.
#include "tools/synth/level.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/synth/dsp.h"

namespace synth {
namespace {

constexpr float kCeiling = 0.89f;          // -1 dBFS, room for the MP3 encoder's overshoot
constexpr double kLookAheadSeconds = 0.003;
constexpr double kReleaseSeconds = 0.06;
constexpr int kPasses = 6;                 // the limiter takes a little loudness: measure again
constexpr double kClose = 0.1;             // dB
// The MP3 encoder's low-pass takes off about this much (dB, measured on the
// decoded package), so sounds are levelled this much above their target.
constexpr double kEncoderLoss = 0.45;

// Per frame, the gain that keeps |sample| under the ceiling, reached
// smoothly: the smallest need within the look-ahead, eased back up after.
std::vector<float> limiterGain(const Sound& s) {
    const std::size_t n = s.frames(), ahead = toFrames(kLookAheadSeconds);
    std::vector<float> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float p = std::max(std::fabs(s.left(i)), std::fabs(s.right(i)));
        need[i] = p > kCeiling ? kCeiling / p : 1.0f;
    }
    std::vector<float> gain(n, 1.0f);
    const float release = static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * kSampleRate)));
    float g = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        float lowest = 1.0f;
        for (std::size_t k = i; k < std::min(n, i + ahead + 1); ++k) lowest = std::min(lowest, need[k]);
        // Falls as fast as the look-ahead allows, rises with the release.
        g = lowest < g ? g + (lowest - g) / static_cast<float>(std::max<std::size_t>(1, ahead)) : g + (1.0f - g) * release;
        gain[i] = std::min(g, need[i]);
    }
    return gain;
}

Sound gained(const Sound& source, double db) {
    Sound out = source;
    out.scale(static_cast<float>(std::pow(10.0, db / 20.0)));
    if (out.peak() <= kCeiling) return out;
    const std::vector<float> gain = limiterGain(out);
    Sound limited = out.wraps() ? Sound::loop(out.frames()) : Sound::oneShot(0.0);
    for (std::size_t i = 0; i < out.frames(); ++i) limited.addStereo(i, out.left(i) * gain[i], out.right(i) * gain[i]);
    return limited;
}

void fadeOut(Sound& s) {
    const std::size_t n = s.frames(), fade = std::min(n, toFrames(kFadeOutSeconds));
    Sound faded = Sound::oneShot(0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t left = n - 1 - i;
        // A raised cosine, squared: the last milliseconds are far below the
        // sound, under the encoder's own noise.
        const double c = left < fade ? 0.5 - 0.5 * std::cos(kPi * static_cast<double>(left) / fade) : 1.0;
        const double g = c * c;
        faded.addStereo(i, static_cast<float>(s.left(i) * g), static_cast<float>(s.right(i) * g));
    }
    s = std::move(faded);
}

double loudnessOf(const Sound& s, loudness::Measure how) { return loudness::measure(s.interleaved(), kSampleRate, how); }

}  // namespace

double level(Sound& sound, const loudness::Group& group) {
    if (!sound.wraps()) fadeOut(sound);
    const double before = loudnessOf(sound, group.how), target = group.target + kEncoderLoss;
    double db = target - before;
    Sound result = gained(sound, db);
    for (int pass = 1; pass < kPasses; ++pass) {
        const double off = target - loudnessOf(result, group.how);
        if (std::fabs(off) < kClose) break;
        db += off;
        result = gained(sound, db);
    }
    sound = std::move(result);
    return before;
}

}  // namespace synth
