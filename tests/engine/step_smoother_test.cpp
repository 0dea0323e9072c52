// The step smoother: where the mix is cut (sounds stopped at a crash), the
// jump from the last frame to the next dies away over 2 ms, in small steps,
// across buffers however short; a mix without a cut passes untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backend/common/start_fade.h"
#include "backend/common/step_smoother.h"

namespace backend {
namespace {

constexpr int kRate = 48000;

TEST(StepSmoother, ACutDiesAwayOver2MsInSmallSteps) {
    for (size_t block : {size_t(16), size_t(1024)}) {
        SCOPED_TRACE(block);
        StepSmoother smoother(kRate);
        std::vector<float> before(1024 * 2, 0.8f);  // a loud sound, then cut off: silence
        smoother.process(before.data(), 1024, false);
        std::vector<float> after(1024 * 2, 0.0f);
        for (size_t at = 0; at < 1024; at += block)
            smoother.process(after.data() + at * 2, block, at == 0);
        EXPECT_FLOAT_EQ(after[0], 0.8f) << "carries on from the last frame";
        float largest = 0.8f - after[0];
        for (size_t f = 1; f < 1024; ++f) largest = std::max(largest, std::fabs(after[f * 2] - after[(f - 1) * 2]));
        EXPECT_LT(largest, 0.8f * 0.05f) << "a step of the fade, not a click";
        const size_t fade = static_cast<size_t>(kStartFadeSeconds * kRate);
        for (size_t f = fade; f < 1024; ++f) ASSERT_EQ(after[f * 2], 0.0f) << "frame " << f;
    }
}

TEST(StepSmoother, WithoutACutTheMixPassesUntouched) {
    StepSmoother smoother(kRate);
    std::vector<float> mix(512 * 2);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    std::vector<float> out = mix;
    smoother.process(out.data(), 256, false);
    smoother.process(out.data() + 512, 256, false);
    EXPECT_EQ(out, mix);
}

}  // namespace
}  // namespace backend
