// StepSmoother: mends the step a mix makes where sounds are cut off. When
// the game stops sounds (all of them at a crash) or a stream starts, the mix
// jumps between one buffer and the next from what was playing to what plays
// now; a jump is a click over the whole band. Told that a buffer follows a
// cut, the smoother lets the jump's size die away over 2 ms instead.
//
// process() allocates nothing: it runs on the audio thread.
#pragma once

#include <array>
#include <cstddef>

namespace backend {

class StepSmoother {
public:
    static constexpr int kChannels = 2;  // interleaved stereo

    explicit StepSmoother(int sampleRate) : sampleRate_(sampleRate) {}

    // Smooths `frames` interleaved stereo frames in place; `afterCut`: the
    // sound changed between the last buffer and this one.
    void process(float* samples, std::size_t frames, bool afterCut);

private:
    int sampleRate_;
    std::array<float, kChannels> last_{};  // the last frame that went out
    std::array<float, kChannels> jump_{};  // the step being faded out
    std::size_t fading_ = 0;               // frames into the fade; done when the gain is 1
    bool active_ = false;
};

}  // namespace backend
