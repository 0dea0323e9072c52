// StepSmoother: the jump at a cut, added back and faded out over 2 ms.
#include "backend/common/step_smoother.h"

#include "backend/common/start_fade.h"

namespace backend {

void StepSmoother::process(float* samples, std::size_t frames, bool afterCut) {
    if (frames == 0) return;
    if (afterCut) {
        // The first frame carries on from the last one (a fade still under
        // way is part of that step); the difference then fades out as a
        // sound's start fades in, the other way round, over buffers if need be.
        for (int c = 0; c < kChannels; ++c) jump_[c] = last_[c] - samples[c];
        fading_ = 0;
        active_ = true;
    }
    for (std::size_t f = 0; active_ && f < frames; ++f, ++fading_) {
        const float left = 1.0f - startFadeGain(fading_, sampleRate_);
        if (left <= 0.0f) {
            active_ = false;
            break;
        }
        for (int c = 0; c < kChannels; ++c) samples[f * kChannels + c] += jump_[c] * left;
    }
    for (int c = 0; c < kChannels; ++c) last_[c] = samples[(frames - 1) * kChannels + c];
}

}  // namespace backend
