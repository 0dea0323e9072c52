// OutputLimiter: a true-peak estimate, the gain it needs held over the
// look-ahead, a release, a moving average; the audio delayed to meet it.
#include "backend/common/output_limiter.h"

#include <algorithm>
#include <cmath>

namespace backend {
namespace {

constexpr double kLookAheadSeconds = 0.0015;
// Long enough not to pump on each coin of a string, short enough that the
// music is back at its level before the next one is missed.
constexpr double kReleaseSeconds = 0.08;
constexpr double kPi = 3.14159265358979323846;

float decibelsToGain(float db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

}  // namespace

OutputLimiter::OutputLimiter(int sampleRate, float ceilingDb)
    : ceiling_(decibelsToGain(ceilingDb)),
      release_(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate))),
      lookAhead_(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kLookAheadSeconds * sampleRate)))),
      delay_(lookAhead_ + kTaps / 2),
      need_(lookAhead_ + 1, 1.0f),
      envelope_(lookAhead_, 1.0f),
      delayed_(delay_ * kChannels, 0.0f),
      envelopeSum_(static_cast<double>(lookAhead_)) {
    // A Hann-windowed sinc for each point a quarter, a half and three
    // quarters of the way from history sample kTaps/2 - 1 to the next.
    for (int phase = 0; phase < kOversample - 1; ++phase) {
        const double between = static_cast<double>(phase + 1) / kOversample;
        double sum = 0.0;
        for (int tap = 0; tap < kTaps; ++tap) {
            const double x = between - (tap - (kTaps / 2 - 1));
            const double sinc = std::sin(kPi * x) / (kPi * x);
            const double window = 0.5 + 0.5 * std::cos(kPi * x / (kTaps / 2));
            phases_[phase][tap] = static_cast<float>(sinc * window);
            sum += sinc * window;
        }
        for (float& c : phases_[phase]) c = static_cast<float>(c / sum);  // a steady level passes at 1
    }
}

// The loudest point of both channels from history sample kTaps/2 - 1 up to
// the next one, the samples themselves and the three points between.
float OutputLimiter::truePeak() const {
    float peak = 0.0f;
    for (const auto& h : history_) {
        peak = std::max({peak, std::fabs(h[kTaps / 2 - 1]), std::fabs(h[kTaps / 2])});
        for (const auto& c : phases_) {
            float between = 0.0f;
            for (int tap = 0; tap < kTaps; ++tap) between += c[tap] * h[tap];
            peak = std::max(peak, std::fabs(between));
        }
    }
    return peak;
}

// The lowest gain any frame still in the look-ahead needs.
float OutputLimiter::heldNeed() const { return *std::min_element(need_.begin(), need_.end()); }

void OutputLimiter::process(float* samples, std::size_t frames) {
    // Summed afresh each buffer, so rounding never builds up in the average.
    envelopeSum_ = 0.0;
    for (float e : envelope_) envelopeSum_ += e;
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * kChannels;
        for (int c = 0; c < kChannels; ++c) {
            std::copy(history_[c].begin() + 1, history_[c].end(), history_[c].begin());
            history_[c][kTaps - 1] = frame[c];
        }
        const float peak = truePeak();
        need_[needAt_] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        needAt_ = (needAt_ + 1) % need_.size();

        const double held = heldNeed();
        if (held < envelopeNow_ || held - envelopeNow_ < 1e-5)
            envelopeNow_ = held;  // down at once; the last step up exactly to the need
        else
            envelopeNow_ += (held - envelopeNow_) * release_;
        const float envelope = static_cast<float>(envelopeNow_);
        envelopeSum_ += static_cast<double>(envelope) - envelope_[envelopeAt_];
        envelope_[envelopeAt_] = envelope;
        envelopeAt_ = (envelopeAt_ + 1) % envelope_.size();
        const float gain = std::min(1.0f, static_cast<float>(envelopeSum_ / static_cast<double>(lookAhead_)));

        float* slot = delayed_.data() + delayAt_ * kChannels;
        for (int c = 0; c < kChannels; ++c) {
            const float in = frame[c];
            frame[c] = slot[c] * gain;
            slot[c] = in;
        }
        delayAt_ = (delayAt_ + 1) % delay_;
        lastGain_ = gain;
    }
}

}  // namespace backend
