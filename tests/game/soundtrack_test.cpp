// The video's soundtrack mixes as the game's output does: every sound
// starts from zero with its 2 ms fade, and however many loud sounds pile
// up the mix stays under the limiter's ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backend/video/sound_file_decoder.h"
#include "backend/video/soundtrack.h"
#include "backend/headless/recording_audio_device.h"
#include "engine/context/engine.h"
#include "engine/files/file_utils.h"
#include "tests/support/sound_files.h"

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

class SoundtrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string first = sounds.wav("loud.wav", 0.3, 0.9, kPi / 2);  // starts on its loudest sample
        engine::FileUtils::get().setAssetsPath(first.substr(0, first.rfind('/') + 1));
    }
    engine::Engine engine_;
    testing_sounds::SoundFolder sounds;
    backend::RecordingAudioDevice device;
};

TEST_F(SoundtrackTest, ASoundStartingOnABigSampleStartsFromZero) {
    desktop::Soundtrack soundtrack(kRate, 0.0, desktop::decodeSoundFile);
    std::vector<float> mix;
    soundtrack.mixUntil(device, 0.01, mix);  // silence first
    device.play("loud.wav", false, 1.0f);
    device.advance(0.1);
    soundtrack.mixUntil(device, 0.1, mix);
    const size_t start = size_t(0.01 * kRate);
    ASSERT_GT(mix.size(), (start + size_t(0.01 * kRate)) * 2);
    // Without the fade the first step would be the whole 0.9 of the file's
    // first sample; with it each step of the first 3 ms is small.
    float largestStep = 0.0f, loudest = 0.0f;
    for (size_t f = start; f < start + size_t(0.003 * kRate) + 200; ++f) {
        largestStep = std::max(largestStep, std::fabs(mix[f * 2] - mix[(f - 1) * 2]));
        loudest = std::max(loudest, std::fabs(mix[f * 2]));
    }
    EXPECT_LT(largestStep, 0.08f);
    EXPECT_GT(loudest, 0.5f) << "the sound is there";
}

TEST_F(SoundtrackTest, AStringOfLoudSoundsStaysUnderTheCeiling) {
    desktop::Soundtrack soundtrack(kRate, 0.0, desktop::decodeSoundFile);
    std::vector<float> mix;
    for (int i = 0; i < 10; ++i) {
        device.play("loud.wav", false, 1.0f);  // ten at 0.9, 30 ms apart
        device.advance(0.03);
    }
    device.advance(0.4);
    soundtrack.mixUntil(device, 0.7, mix);
    EXPECT_LT(soundtrack.peak(), std::pow(10.0f, -1.0f / 20.0f)) << "under -1 dB of full scale";
    EXPECT_GT(soundtrack.peak(), 0.5f) << "limited, not silenced";
}

}  // namespace
