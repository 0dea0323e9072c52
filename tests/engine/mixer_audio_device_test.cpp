// Real sound through SDL_mixer, on SDL's dummy driver where there is no
// sound card: an MP3 plays in real time and its end reaches the main thread.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <thread>
#include <vector>

#include "backend/headless/sound_duration.h"
#include "backend/sdl/mixer_audio_device.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/context/engine.h"
#include "tests/support/picture_files.h"
#include "tests/support/sound_files.h"

using namespace backend;

namespace engine {
namespace {

// Drains on this thread until `done` or about five seconds of real time.
template <typename Done>
bool drainUntil(Done done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        AudioEngine::dispatchFinished();
        SDL_Delay(10);
    }
    return done();
}

class MixerAudioDeviceTest : public ::testing::Test {
protected:
    // The device goes with the engine, before the SDL audio it opened.
    MixerAudioDevice* install() {
        auto* device = new MixerAudioDevice();
        engine_.setAudioDevice(std::unique_ptr<engine::AudioDevice>(device));
        return device;
    }
    engine::Engine engine_;
    testing_sounds::SoundFolder sounds;
};

TEST_F(MixerAudioDeviceTest, Mp3PlaysToItsEndAndTheEndArrivesOnTheMainThread) {
    const std::string mp3 = sounds.mp3("blip.mp3", 0.2);
    if (mp3.empty()) GTEST_SKIP() << "lame is not installed: no MP3 to play";
    auto* device = install();
    ASSERT_TRUE(device->isOpen()) << "not even SDL's dummy driver opened";

    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    std::string calledFile;
    bool called = false;
    const Uint32 start = SDL_GetTicks();
    const int id = AudioEngine::play2d(mp3, false, 0.5f);
    AudioEngine::setFinishCallback(id, [&](int, const std::string& file) {
        called = true;
        calledOn = std::this_thread::get_id();
        calledFile = file;
    });
    ASSERT_TRUE(drainUntil([&] { return called; })) << "the MP3 never finished";
    const Uint32 elapsed = SDL_GetTicks() - start;
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_EQ(calledFile, mp3);
    EXPECT_GE(elapsed, 150u) << "ended long before its 0.2 s: it was not played";
}

TEST_F(MixerAudioDeviceTest, StoppedSoundsAndLoopsDoNotReportAnEnd) {
    const std::string wav = sounds.wav("short.wav", 0.05);
    auto* device = install();
    ASSERT_TRUE(device->isOpen());
    const int stopped = device->play(wav, false, 1);
    const int looping = device->play(wav, true, 1);
    device->stop(stopped);  // ends at once, on purpose: not an end by itself
    const int plain = device->play(wav, false, 1);
    std::vector<int> ended;
    for (int i = 0; i < 100 && ended.empty(); ++i, SDL_Delay(10))
        for (int id : device->takeFinished()) ended.push_back(id);
    EXPECT_EQ(ended, std::vector<int>{plain});
    SDL_Delay(200);  // four times the loop's length
    EXPECT_TRUE(device->takeFinished().empty());
    device->stop(looping);
}

// A loop goes on the music stream (nothing decoded up front); pausing,
// resuming and stopping reach it, and a second loop meanwhile takes a channel.
TEST_F(MixerAudioDeviceTest, ALoopIsStreamedAndObeysPauseAndStop) {
    const std::string wav = sounds.wav("tune.wav", 0.3);
    auto* device = install();
    ASSERT_TRUE(device->isOpen());
    const int music = device->play(wav, true, 0.5f);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Playing(-1), 0) << "the loop took a channel";
    const int second = device->play(wav, true, 0.5f);
    EXPECT_EQ(Mix_Playing(-1), 1);
    device->pauseAll();
    EXPECT_TRUE(Mix_PausedMusic());
    device->resume(music);
    EXPECT_FALSE(Mix_PausedMusic());
    device->stop(music);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 1) << "stopping the stream stopped the other loop";
    device->stop(second);
    SDL_Delay(50);
    EXPECT_TRUE(device->takeFinished().empty());
}

// The package's effects are decoded ahead: once the prefetch is done an
// effect plays even with its file gone from the disk.
TEST_F(MixerAudioDeviceTest, ThePackagesEffectsAreDecodedAhead) {
    const std::string wav = sounds.wav("ahead.wav", 0.2);
    const std::string folder = wav.substr(0, wav.rfind('/') + 1);
    engine::FileUtils::get().setAssetsPath(folder);
    auto* device = install();
    ASSERT_TRUE(device->isOpen());
    device->finishPrefetch();
    std::remove(wav.c_str());
    testing_pictures::LogCapture log;
    device->play("ahead.wav", false, 1);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    EXPECT_EQ(Mix_Playing(-1), 1);
    device->stopAll();
}

TEST_F(MixerAudioDeviceTest, ManySoundsAtOnceGrowTheChannels) {
    const std::string wav = sounds.wav("hum.wav", 0.3);
    auto* device = install();
    ASSERT_TRUE(device->isOpen());
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(device->play(wav, true, 0.1f));
    EXPECT_GE(Mix_AllocateChannels(-1), 40);
    EXPECT_TRUE(device->takeFinished().empty()) << "a sound found no channel";
    device->stopAll();
    SDL_Delay(50);
    EXPECT_TRUE(device->takeFinished().empty());
}

// Any driver that cannot be had (here one that does not exist, on a machine
// without a sound card ALSA) gives way to the dummy one, said in one line.
TEST_F(MixerAudioDeviceTest, UnusableDriverFallsBackToDummyWithOneLogLine) {
    const char* previous = SDL_getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // an earlier fallback may have pinned "dummy"
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string&, const std::string& message) { lines.push_back(message); });
    auto* device = install();
    setLogSink(nullptr);
    SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_TRUE(device->isOpen());
    EXPECT_EQ(device->driverName(), "dummy");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"dummy\""), std::string::npos) << lines[0];
}

TEST_F(MixerAudioDeviceTest, MissingFileLogsItsNameAndFinishesAtOnce) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string&, const std::string& message) { lines.push_back(message); });
    auto* device = install();
    lines.clear();  // the device's own line about the driver, if any
    const int first = device->play("nowhere.mp3", false, 1);
    const int second = device->play("nowhere.mp3", true, 1);
    setLogSink(nullptr);
    EXPECT_GT(first, 0);
    EXPECT_EQ(device->takeFinished(), (std::vector<int>{first, second}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nowhere.mp3"), std::string::npos);
}

// The recording device's durations must match what the mixer's decoder
// plays, or headless runs would end sounds at other times than the desktop.
TEST_F(MixerAudioDeviceTest, RecordedDurationsMatchTheDecoder) {
    if (!testing_sounds::SoundFolder::haveLame()) GTEST_SKIP() << "lame is not installed: no MP3 to measure";
    auto* device = install();
    ASSERT_TRUE(device->isOpen());
    for (double seconds : {0.05, 0.3, 1.7}) {
        const std::string mp3 = sounds.mp3("tone" + std::to_string(seconds) + ".mp3", seconds);
        Mix_Music* music = Mix_LoadMUS(mp3.c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        EXPECT_NEAR(soundDurationSeconds(mp3), Mix_MusicDuration(music), 0.005) << seconds;
        EXPECT_NEAR(soundDurationSeconds(mp3), seconds, 0.001) << seconds;
        Mix_FreeMusic(music);
    }
}

}  // namespace
}  // namespace engine
