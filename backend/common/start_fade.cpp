// The start fade: a quarter sine, squared, over 2 ms.
#include "backend/common/start_fade.h"

#include <cmath>

namespace backend {

// Scales a sound's opening frames by a gain that depends only on their position: at 48000 Hz the
// ramp lasts 96 frames, and frame 48 gets 0.5.
float startFadeGain(std::size_t played, int sampleRate) {
    const double length = kStartFadeSeconds * sampleRate;
    if (static_cast<double>(played) >= length) return 1.0f;
    const double s = std::sin(1.5707963267948966 * static_cast<double>(played) / length);
    return static_cast<float>(s * s);
}

void fadeInStart(float* samples, std::size_t frames, int channels, int sampleRate) {
    for (std::size_t f = 0; f < frames; ++f) {
        const float gain = startFadeGain(f, sampleRate);
        // The gain never falls, so later frames need no change.
        if (gain >= 1.0f) return;
        for (int c = 0; c < channels; ++c) samples[f * channels + c] *= gain;
    }
}

}  // namespace backend
