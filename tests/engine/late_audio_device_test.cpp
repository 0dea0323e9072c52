// LateAudioDevice (the browser's): a sound whose file is still coming starts
// when it arrives, as it was left meanwhile (volume, pause), or never when
// stopped first; every other sound plays at once; the ids stay its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "backend/headless/recording_audio_device.h"
#include "backend/web/late_audio_device.h"
#include "engine/files/file_utils.h"
#include "engine/context/engine.h"

using backend::LateAudioDevice;
using backend::RecordingAudioDevice;

class LateAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* assets = std::getenv("LANEHOP_ASSETS")) engine::FileUtils::get().setAssetsPath(assets);
        auto real = std::make_unique<RecordingAudioDevice>();
        real_ = real.get();
        device_ = std::make_unique<LateAudioDevice>(std::move(real),
                                                    [this](const std::string& file) { return coming_.count(file) > 0; });
    }
    engine::Engine engine_;  // the recording device looks its files up in the package
    std::set<std::string> coming_{"Music.mp3", "Music_1.mp3"};
    RecordingAudioDevice* real_ = nullptr;
    std::unique_ptr<LateAudioDevice> device_;
};

TEST_F(LateAudioDeviceTest, MusicAskedForEarlyStartsWhenItsFileArrivesAsItWasLeft) {
    const int music = device_->play("Music.mp3", true, 0.5f);
    const int jump = device_->play("Jump.mp3", false, 1.0f);
    EXPECT_EQ(real_->countPlays("Jump.mp3"), 1) << "a file that is in plays at once";
    EXPECT_EQ(real_->countPlays("Music.mp3"), 0);
    EXPECT_EQ(device_->waiting(), 1);
    device_->setVolume(music, 0.25f);
    device_->pause(music);

    device_->arrived();
    EXPECT_EQ(real_->countPlays("Music.mp3"), 0) << "still on its way";
    coming_.erase("Music.mp3");
    device_->arrived();
    ASSERT_EQ(real_->countPlays("Music.mp3"), 1);
    EXPECT_EQ(device_->waiting(), 0);
    ASSERT_EQ(real_->sounds().size(), 2u);
    const auto& started = std::prev(real_->sounds().end())->second;
    EXPECT_EQ(started.file, "Music.mp3");
    EXPECT_TRUE(started.loop);
    EXPECT_FLOAT_EQ(started.volume, 0.25f);
    EXPECT_TRUE(started.paused);

    device_->resume(music);
    EXPECT_FALSE(std::prev(real_->sounds().end())->second.paused) << "its id reaches the real sound";
    device_->stop(music);
    EXPECT_EQ(real_->sounds().size(), 1u);
    EXPECT_NE(jump, music);
}

TEST_F(LateAudioDeviceTest, ASoundStoppedBeforeItsFileArrivesNeverStarts) {
    const int first = device_->play("Music.mp3", true, 1.0f);
    device_->play("Music_1.mp3", true, 1.0f);
    device_->stop(first);
    device_->stopAll();
    coming_.clear();
    device_->arrived();
    EXPECT_EQ(real_->countPlays("Music.mp3"), 0);
    EXPECT_EQ(real_->countPlays("Music_1.mp3"), 0);
}

TEST_F(LateAudioDeviceTest, FinishedSoundsComeBackUnderItsOwnIds) {
    device_->play("Music.mp3", true, 1.0f);  // takes id 1 while it waits
    const int coin = device_->play("Coin.mp3", false, 1.0f);
    real_->advance(60);  // long past the coin's end
    const std::vector<int> finished = device_->takeFinished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], coin);
}
