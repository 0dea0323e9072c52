// The synthesiser's loops: a song rendered past its end folds into a loop
// whose seam is continuous, in value and in level, however quiet its end
// and loud its first beat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "tools/synth/sound.h"

namespace synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// RMS of the left channel over [from, to).
double rms(const Sound& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(s.left(i)) * s.left(i);
    return std::sqrt(sum / double(to - from));
}

// A one-second song: a loud 200 Hz beat at its start, a soft 330 Hz note
// over its last quarter that rings 0.2 s past the end.
Sound quietEndLoudStart(std::size_t frames) {
    Sound render = Sound::oneShot(double(frames) / kSampleRate);
    for (std::size_t i = 0; i < frames / 4; ++i)
        render.addStereo(i, 0.8f * float(std::cos(2 * kPi * 200 * double(i) / kSampleRate)), 0.0f);
    for (std::size_t i = frames * 3 / 4; i < frames + toFrames(0.2); ++i) {
        const float v = 0.05f * float(std::sin(2 * kPi * 330 * double(i) / kSampleRate));
        render.addStereo(i, v, v);
    }
    return render;
}

TEST(SynthLoop, TheSeamCrossFadesFromTheEndsLevelIntoTheStart) {
    const std::size_t frames = kSampleRate, fiveMs = toFrames(0.005);
    const Sound render = quietEndLoudStart(frames);
    ASSERT_GT(render.frames(), frames) << "the render rings past the loop";
    const Sound loop = Sound::loopFrom(render, frames, 0.04);
    ASSERT_EQ(loop.frames(), frames);
    EXPECT_TRUE(loop.wraps());
    // Continuous in value: the step from the last sample to the first is no
    // bigger than the steps the soft note makes.
    const double noteStep = 0.05 * 2 * kPi * 330 / kSampleRate;
    EXPECT_LE(std::fabs(loop.left(0) - loop.left(frames - 1)), noteStep * 1.5);
    // Continuous in level: the first 5 ms are as loud as the last 5 ms (the
    // render's own start is 24 dB louder).
    const double end = rms(loop, frames - fiveMs, frames), start = rms(loop, 0, fiveMs);
    ASSERT_GT(rms(render, 0, fiveMs), end * 10);
    EXPECT_LT(std::fabs(20 * std::log10(start / end)), 6.0) << "first 5 ms " << start << ", last " << end;
    // After the seam the start is the song's own, with the ringing note on it.
    for (std::size_t i = toFrames(0.04); i < toFrames(0.2); i += 97)
        EXPECT_FLOAT_EQ(loop.left(i), render.left(i) + render.left(frames + i)) << "frame " << i;
    // The right channel held only the ringing note: it carries on unfaded.
    for (std::size_t i = 0; i < toFrames(0.04); i += 13)
        EXPECT_FLOAT_EQ(loop.right(i), render.right(frames + i)) << "frame " << i;
}

}  // namespace
}  // namespace synth
