// The two players over the recording device: ids, finished callbacks on the
// virtual clock, volumes that reach playing sounds, and the two players
// keeping out of each other's sounds.
#include <gtest/gtest.h>

#include <deque>

#include <fstream>
#include <string>
#include <vector>

#include "backend/headless/recording_audio_device.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/simple_audio.h"
#include "engine/base/log.h"
#include "engine/context/engine.h"
#include "tests/support/sound_files.h"

using namespace backend;

namespace engine {
namespace {

using Event = RecordingAudioDevice::Event;
constexpr double kFrame = 1.0 / 60;

// Plays go through the engine's players into a recording device, and time moves only when a test
// advances that device. Callbacks need a second step, the drain, so tests can tell a sound's end
// from its report.
class AudioTest : public ::testing::Test {
protected:
    Engine engine_;
    void SetUp() override {
        // The raw pointer is for looking into the device. It is valid while the engine keeps that
        // device, so a test that installs another one must reassign or clear it.
        device = new RecordingAudioDevice();
        engine_.setAudioDevice(std::unique_ptr<AudioDevice>(device));  // the engine owns it from here
        // Both volumes start at 1, so the expected volumes below depend only on what the test sets
        // itself.
        SimpleAudio::get().setBackgroundMusicVolume(1);
        SimpleAudio::get().setEffectsVolume(1);
        quarter = sounds.wav("quarter.wav", 0.25);
        half = sounds.wav("half.wav", 0.5);
    }
    // Frames of the virtual clock, each followed by the main thread's drain.
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            device->advance(kFrame);
            AudioEngine::dispatchFinished();
        }
    }
    // Counts frames from the call, not from the start of the sound, and returns the first one
    // after which the device no longer lists the id, or -1 if it is still listed after maxFrames.
    int frameWhenFinished(int id, int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            runFrames(1);
            if (!device->sounds().count(id)) return frame;
        }
        return -1;
    }

    testing_sounds::SoundFolder sounds;
    RecordingAudioDevice* device = nullptr;
    std::string quarter, half;
};

TEST_F(AudioTest, RecordingDeviceReadsDurationsFromTheFiles) {
    struct Case {
        std::string file;
        double seconds;
    };
    std::vector<Case> cases = {{quarter, 0.25}, {half, 0.5}, {sounds.path("missing.wav"), 0}};
    const std::string mp3 = sounds.mp3("tone.mp3", 0.4);
    // An empty path means no mp3 could be made here, and that case is left out rather than failed.
    if (!mp3.empty()) cases.push_back({mp3, 0.4});
    for (const Case& c : cases) EXPECT_NEAR(device->durationOf(c.file), c.seconds, 1e-3) << c.file;
}

TEST_F(AudioTest, UnreadableFileLogsOnceNamesItAndFinishesAtOnce) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string&, const std::string& message) { lines.push_back(message); });
    const std::string notSound = sounds.path("notes.txt");
    std::ofstream(notSound) << "not a sound";
    int calls = 0;
    for (const std::string& file : {notSound, notSound, sounds.path("missing.mp3")}) {
        // Looping is asked for on purpose: a file that can't be read has to finish even then, and
        // still gets a valid positive id.
        const int id = AudioEngine::play2d(file, true);
        EXPECT_GT(id, 0);
        // Setting the callback after the play is early enough, since the end is reported at the
        // next drain and not inside play2d.
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    }
    AudioEngine::dispatchFinished();
    // The sink refers to the local vector, so it is removed before the checks, where a failed
    // ASSERT would leave the test early.
    setLogSink(nullptr);
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(lines.size(), 2u);  // one line per file, not per play
    EXPECT_NE(lines[0].find("notes.txt"), std::string::npos);
    EXPECT_NE(lines[1].find("missing.mp3"), std::string::npos);
}

TEST_F(AudioTest, FinishedCallbackRunsFromTheDrainOnceTheFilesTimeIsUp) {
    struct Case {
        std::string file;
        int frame;  // first frame whose clock reaches the length
    };
    // At 60 frames a second, 0.25 s is 15 frames and 0.5 s is 30.
    for (const Case& c : {Case{quarter, 15}, Case{half, 30}}) {
        int calls = 0, calledAt = 0, calledId = 0;
        std::string calledFile;
        int frame = 0;
        const int id = AudioEngine::play2d(c.file, false, 0.5f);
        AudioEngine::setFinishCallback(id, [&](int finishedId, const std::string& file) {
            ++calls;
            calledAt = frame;
            calledId = finishedId;
            calledFile = file;
        });
        // The loop runs on to frame 60, well past both ends, so a second callback for the same
        // sound would show up in the count.
        while (frame < 60) {
            ++frame;
            const int before = calls;
            device->advance(kFrame);
            // The device may note the end while its clock advances, but the callback has to wait
            // for dispatchFinished.
            EXPECT_EQ(calls, before) << "called outside the drain";
            AudioEngine::dispatchFinished();
        }
        EXPECT_EQ(calls, 1) << c.file;
        EXPECT_EQ(calledAt, c.frame) << c.file;
        EXPECT_EQ(calledId, id);
        EXPECT_EQ(calledFile, c.file);
    }
}

TEST_F(AudioTest, StoppedAndLoopingSoundsNeverCallBack) {
    int calls = 0;
    auto count = [&](int, const std::string&) { ++calls; };
    const int stopped = AudioEngine::play2d(quarter);
    AudioEngine::setFinishCallback(stopped, count);
    const int looping = AudioEngine::play2d(quarter, true);
    AudioEngine::setFinishCallback(looping, count);
    // Five frames are about 0.08 s of the 0.25 s file, so the stop comes while the sound is still
    // playing.
    runFrames(5);
    AudioEngine::stop(stopped);
    // Two seconds are eight lengths of the looping file, and passing its end must not count as
    // finishing.
    runFrames(120);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(device->isPlaying(looping));
    EXPECT_FALSE(device->sounds().count(stopped));
}

// An end already queued but not yet collected is withdrawn by a stop, as on
// the SDL_mixer device: only sounds that ended by themselves are reported.
TEST_F(AudioTest, DeviceWithdrawsAQueuedEndWhenTheSoundIsStopped) {
    // These plays go straight to the device, without AudioEngine, so that the test itself decides
    // when the queued ends are collected.
    const int stopped = device->play(quarter, false, 1);
    const int ended = device->play(quarter, false, 1);
    const int beforeStopAll = device->play(quarter, false, 1);
    // 0.3 s is past the 0.25 s length, so all three ends are queued before the first stop.
    device->advance(0.3);
    device->stop(stopped);
    EXPECT_EQ(device->takeFinished(), (std::vector<int>{ended, beforeStopAll}));
    device->play(quarter, false, 1);
    device->advance(0.3);
    device->stopAll();
    EXPECT_TRUE(device->takeFinished().empty());
}

TEST_F(AudioTest, PausedSoundsKeepTheirTimeUntilResumed) {
    const int id = AudioEngine::play2d(quarter);
    runFrames(10);
    AudioEngine::pauseAll();
    // Four times the sound's length passes while it is paused. It had used 10 of its 15 frames, so
    // 5 must remain after the resume.
    runFrames(60);
    EXPECT_TRUE(device->sounds().count(id));
    AudioEngine::resumeAll();
    EXPECT_EQ(frameWhenFinished(id, 60), 5);  // the 5 frames it still had
}

TEST_F(AudioTest, SilentDefaultDeviceFinishesEverySoundAtOnce) {
    // A null device puts the engine back on its silent default, which has to end looping sounds as
    // well, or code waiting for a callback would wait forever.
    engine_.setAudioDevice(nullptr);
    // The recorder belonged to the engine, which has now replaced it, so the pointer must not be
    // used again.
    device = nullptr;
    std::vector<int> finished;
    for (bool loop : {false, true}) {
        const int id = AudioEngine::play2d(quarter, loop);
        AudioEngine::setFinishCallback(id, [&](int done, const std::string&) { finished.push_back(done); });
    }
    AudioEngine::dispatchFinished();
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(AudioTest, NewDeviceForgetsTheOldDevicesIds) {
    int oldCalls = 0;
    const int oldId = AudioEngine::play2d(quarter);
    AudioEngine::setFinishCallback(oldId, [&](int, const std::string&) { ++oldCalls; });
    device = new RecordingAudioDevice();
    engine_.setAudioDevice(std::unique_ptr<AudioDevice>(device));
    const int newId = AudioEngine::play2d(quarter);
    // The equal ids are what give the test its force: a callback still stored under the old id
    // would be run by the new sound's end.
    ASSERT_EQ(newId, oldId);  // ids start again on the new device
    // Twenty frames are about 0.33 s, enough for the new 0.25 s sound to end and be drained.
    runFrames(20);
    EXPECT_EQ(oldCalls, 0);
}

TEST_F(AudioTest, SimpleMusicIsOneChannelAndTakesVolumeWhilePlaying) {
    SimpleAudio& player = SimpleAudio::get();
    player.playBackgroundMusic(quarter, true);
    // The id is read from the last recorded event, which relies on the play being the final device
    // call of playBackgroundMusic.
    const int first = device->events().back().id;
    player.playBackgroundMusic(half, true);
    const int second = device->events().back().id;
    EXPECT_FALSE(device->sounds().count(first));
    ASSERT_TRUE(device->isPlaying(second));
    player.setBackgroundMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(device->sounds().at(second).volume, 0.3f);
    player.pauseBackgroundMusic();
    EXPECT_TRUE(device->sounds().at(second).paused);
    player.resumeBackgroundMusic();
    EXPECT_TRUE(device->isPlaying(second));
    player.stopBackgroundMusic();
    EXPECT_TRUE(device->sounds().empty());
}

TEST_F(AudioTest, EffectVolumeIsEffectsVolumeTimesGainAndFollowsChanges) {
    struct Case {
        float gain, effectsVolume, startVolume, afterHalving;
    };
    // The third row gives 0.5 x 0.4 = 0.2, then 0.5 x 0.2 = 0.1. In the last row 2 x 0.8 = 1.6 is
    // capped to 1, and after halving 2 x 0.4 = 0.8. The player must therefore keep the gain
    // itself: halving the capped volume would give 0.5.
    const Case cases[] = {{1.0f, 1.0f, 1.0f, 0.5f}, {0.5f, 1.0f, 0.5f, 0.25f}, {0.5f, 0.4f, 0.2f, 0.1f},
                          {2.0f, 0.8f, 1.0f, 0.8f}};  // the device never gets more than 1
    for (const Case& c : cases) {
        SimpleAudio& player = SimpleAudio::get();
        player.setEffectsVolume(c.effectsVolume);
        // The effect loops, so it stays in the device's list until stopAllEffects clears it for
        // the next row.
        const int id = static_cast<int>(player.playEffect(quarter, true, 1.5f, -1.0f, c.gain));
        EXPECT_FLOAT_EQ(device->sounds().at(id).volume, c.startVolume) << c.gain << " " << c.effectsVolume;
        player.setEffectsVolume(c.effectsVolume / 2);
        EXPECT_FLOAT_EQ(device->sounds().at(id).volume, c.afterHalving) << c.gain << " " << c.effectsVolume;
        player.stopAllEffects();
    }
}

// Music, effect and engine sound share one device and all loop, so a sound that stops or pauses
// does so because of a player's call and not because its file ran out.
TEST_F(AudioTest, ThePlayersKeepOutOfEachOthersSounds) {
    SimpleAudio& player = SimpleAudio::get();
    player.playBackgroundMusic(half, true);
    const int music = device->events().back().id;
    const int effect = static_cast<int>(player.playEffect(half, true));
    const int engineSound = AudioEngine::play2d(half, true);

    AudioEngine::pauseAll();
    EXPECT_TRUE(device->isPlaying(music));
    EXPECT_TRUE(device->isPlaying(effect));
    AudioEngine::resumeAll();

    player.pauseAllEffects();
    EXPECT_TRUE(device->isPlaying(music));
    EXPECT_FALSE(device->isPlaying(effect));
    EXPECT_TRUE(device->isPlaying(engineSound));
    player.resumeAllEffects();

    // Both players get their ids from the same device, so the number is valid there. The simple
    // player has to check that the id is one of its own before stopping it.
    player.stopEffect(static_cast<unsigned>(engineSound));  // not the simple player's id
    EXPECT_TRUE(device->isPlaying(engineSound));

    AudioEngine::stopAll();
    EXPECT_TRUE(device->isPlaying(music));
    EXPECT_TRUE(device->isPlaying(effect));
    player.stopAllEffects();
    EXPECT_TRUE(device->isPlaying(music));
    EXPECT_FALSE(device->sounds().count(effect));
}

TEST_F(AudioTest, FinishedEffectsAreForgottenByTheSimplePlayer) {
    SimpleAudio& player = SimpleAudio::get();
    player.playEffect(quarter);
    runFrames(20);
    // The play itself is cleared from the record, so any event after this would be a call for the
    // effect that has already ended.
    device->clearEvents();
    player.setEffectsVolume(0.5f);
    player.pauseAllEffects();
    EXPECT_TRUE(device->events().empty());  // nothing left to reach
}

TEST_F(AudioTest, DeviceRecordsEveryCallWithTheVirtualTime) {
    const int id = AudioEngine::play2d(half, true, 0.7f);
    runFrames(6);
    AudioEngine::setVolume(id, 0.2f);
    AudioEngine::stop(id);
    const std::deque<Event>& events = device->events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Event::Play);
    EXPECT_EQ(events[0].file, half);
    EXPECT_TRUE(events[0].loop);
    EXPECT_FLOAT_EQ(events[0].volume, 0.7f);
    EXPECT_DOUBLE_EQ(events[0].time, 0);
    EXPECT_EQ(events[1].kind, Event::SetVolume);
    EXPECT_FLOAT_EQ(events[1].volume, 0.2f);
    // Six frames of 1/60 s make 0.1 s. The sum is built up in steps, hence the tolerance.
    EXPECT_NEAR(events[1].time, 0.1, 1e-9);
    EXPECT_EQ(events[2].kind, Event::Stop);
    EXPECT_EQ(events[2].id, id);
    EXPECT_EQ(device->countPlays(half), 1);
    EXPECT_EQ(device->playedFiles(), std::vector<std::string>{half});
}

// A run of millions of frames keeps a bounded ledger: the oldest calls go,
// the play counts stay exact, and the numbering tells a reader what went.
TEST_F(AudioTest, TheDeviceLedgerIsBoundedAndItsPlayCountsExact) {
    const size_t kept = backend::RecordingAudioDevice::kKeptEvents;
    // Each round records two events, a play and a stop, so 3 x kept rounds make 6 x kept events.
    // The last kept of them remain, and the oldest of those has number 5 x kept.
    for (size_t i = 0; i < 3 * kept; ++i) AudioEngine::stop(AudioEngine::play2d(half, false, 1.0f));
    EXPECT_EQ(device->events().size(), kept);
    EXPECT_EQ(device->firstKeptEvent(), 6 * kept - kept);
    EXPECT_EQ(device->countPlays(half), int(3 * kept));
    EXPECT_EQ(device->events().back().kind, Event::Stop);
    device->clearEvents();
    // Clearing resets the play counts but not the numbering, so the next event will be number 6 x
    // kept and a reader can still tell how many came before.
    EXPECT_EQ(device->countPlays(half), 0);
    EXPECT_EQ(device->firstKeptEvent(), 6 * kept);
}

}  // namespace
}  // namespace engine

