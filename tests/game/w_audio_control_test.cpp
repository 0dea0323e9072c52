// The game's audio service over the recording device: what it starts, what
// it keeps in its lists, and what reaches sounds that are already playing.
//
// The service is one object for the whole process. Each test starts it clean
// the way the game itself can: enableAudio and enableNewEngine stop every
// sound and empty both lists, and the volumes are set back to 1.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/w_audio_control.h"
#include "backend/headless/recording_audio_device.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/simple_audio.h"
#include "engine/files/file_utils.h"
#include "engine/context/engine.h"
#include "tests/support/sound_files.h"

using namespace lanehop;

namespace {

using engine::AudioEngine;
using backend::RecordingAudioDevice;
using engine::SimpleAudio;
using Event = RecordingAudioDevice::Event;

// The lengths noted here are the ones SetUp writes, and the tests turn them into frame counts at
// 60 a second: 0.25 s of Coin is 15 frames, 3 s of Music_1 is 180. Change a length and those
// counts must follow.
const std::string kMusic = "Music.wav";      // 2 s
const std::string kRideMusic = "Music_1.wav";  // 3 s
const std::string kCoin = "Coin.wav";        // 0.25 s
const std::string kEngine = "Engine.wav";    // 0.5 s
const std::string kHorn = "Horn.wav";        // 0.5 s

class WAudioControlTest : public ::testing::Test {
protected:
    engine::Engine engine_;
    // The sound files and the assets path come first, then the device, and startClean last because
    // it reaches through the device pointer.
    void SetUp() override {
        sounds.wav(kMusic, 2);
        sounds.wav(kRideMusic, 3);
        sounds.wav(kCoin, 0.25);
        sounds.wav(kEngine, 0.5);
        sounds.wav(kHorn, 0.5);
        engine::FileUtils::get().setAssetsPath(sounds.dir());
        // Ownership passes on with the unique_ptr in the next line. The raw pointer is kept only
        // so tests can move the clock and read the events, and must not be deleted here.
        device = new RecordingAudioDevice();
        engine_.setAudioDevice(std::unique_ptr<engine::AudioDevice>(device));
        startClean(true);
    }
    void TearDown() override {
        startClean(true);  // as the game leaves it after start-up
    }
    // Clearing the events comes last, so the stops and volume changes made by the reset itself are
    // not counted by a test. It also lets a test with several cases begin each one with empty
    // lists.
    void startClean(bool newEngine) {
        audio->enableAudio(true);
        audio->enableNewEngine(newEngine);
        audio->setVolumeBackground(1);
        audio->setVolumeEffect(1);
        device->clearEvents();
    }
    // One frame: the device's clock, then the main thread's drain.
    void runFrames(int frames) {
        // The order matters: advance lets sounds reach their end, and dispatchFinished then
        // delivers the callbacks of those that ended in this same frame.
        for (int i = 0; i < frames; ++i) {
            device->advance(1.0 / 60);
            AudioEngine::dispatchFinished();
        }
    }
    std::vector<std::string> musicNames() const {
        std::vector<std::string> names;
        for (const libs::AudioInfo& info : audio->musicList()) names.push_back(info.name);
        return names;
    }
    int playingCount(const std::string& file) const {
        int count = 0;
        // The comparison adds 0 or 1. Paused sounds count too, since the device keeps them in its
        // map until they end or are stopped.
        for (const auto& entry : device->sounds()) count += entry.second.file == file;
        return count;
    }
    // Counts only what was recorded since the last clearEvents, which startClean calls.
    int countEvents(Event::Kind kind) const {
        int count = 0;
        for (const Event& event : device->events()) count += event.kind == kind;
        return count;
    }

    WAudioControl* audio = WAudioControl::getInstance();
    testing_sounds::SoundFolder sounds;
    RecordingAudioDevice* device = nullptr;
};

// SetUp has already run startClean, so this checks the state the other tests begin from.
TEST_F(WAudioControlTest, StartsWithTheDocumentedValues) {
    EXPECT_FLOAT_EQ(audio->getVolumeBackground(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getVolumeEffect(), 1.0f);
    EXPECT_TRUE(audio->getEnable());
    EXPECT_TRUE(audio->musicList().empty());
    EXPECT_TRUE(audio->effectList().empty());
}

// A "-" step stands for stopAll.
TEST_F(WAudioControlTest, MusicRequestsStartOnlyNewMusicAndKeepOneRecord) {
    struct Case {
        const char* what;
        std::vector<std::string> requests;
        std::vector<std::string> started;
        int stops;
    };
    // In "home, shop, ride" the second request matches the music already on and does nothing; the
    // third stops Music.wav and starts Music_1.wav, giving two starts and one stop. In the last
    // case stopAll makes the one stop, and the same file must then start afresh.
    const Case cases[] = {
        {"the same music twice", {kMusic, kMusic}, {kMusic}, 0},
        {"home, shop, ride", {kMusic, kMusic, kRideMusic}, {kMusic, kRideMusic}, 1},
        {"ride, then home again", {kRideMusic, kMusic, kRideMusic}, {kRideMusic, kMusic, kRideMusic}, 2},
        {"stopAll, then the same music", {kMusic, "-", kMusic}, {kMusic, kMusic}, 1},
    };
    for (const Case& c : cases) {
        // Both players must give the same starts, stops and records; only the recorded playId
        // differs.
        for (const bool newEngine : {true, false}) {
            startClean(newEngine);
            for (const std::string& request : c.requests) {
                if (request == "-")
                    audio->stopAll();
                else
                    audio->playBackgroundMusic(request, true, nullptr);
            }
            const std::string where = std::string(c.what) + (newEngine ? " (new engine)" : " (simple player)");
            EXPECT_EQ(device->playedFiles(), c.started) << where;
            EXPECT_EQ(countEvents(Event::Stop), c.stops) << where;
            // The whole list is compared, so a record left over from earlier music fails here as
            // well as a wrong name.
            EXPECT_EQ(musicNames(), std::vector<std::string>{c.requests.back()}) << where;
            EXPECT_EQ(device->sounds().size(), 1u) << where;  // only the current music sounds
            const libs::AudioInfo& record = audio->musicList().back();
            // With the new engine the last event must belong to the recorded sound, so a change of
            // music has to stop the old one before it starts the new. The simple player hands out
            // no id, and its record holds 0.
            EXPECT_EQ(record.playId, newEngine ? device->events().back().id : 0) << where;
            EXPECT_TRUE(record.loop) << where;
        }
    }
}

// Volume 0 must not be treated as "do not play": the music starts silent, and raising the volume
// later acts on that same sound.
TEST_F(WAudioControlTest, SilentMusicStartsAndBecomesAudibleWithoutRestart) {
    audio->setVolumeBackground(0);
    audio->playBackgroundMusic(kMusic, true, nullptr);
    ASSERT_EQ(device->countPlays(kMusic), 1);
    const int id = audio->musicList().back().playId;
    EXPECT_FLOAT_EQ(device->sounds().at(id).volume, 0.0f);
    // Half a second of the 2 s loop, so the volume change meets a sound well under way.
    runFrames(30);
    audio->setVolumeBackground(1);
    EXPECT_FLOAT_EQ(device->sounds().at(id).volume, 1.0f);
    EXPECT_FLOAT_EQ(SimpleAudio::get().getBackgroundMusicVolume(), 1.0f);
    audio->playBackgroundMusic(kMusic, true, nullptr);  // the next screen asks again
    EXPECT_EQ(device->countPlays(kMusic), 1);
}

TEST_F(WAudioControlTest, EffectVolumeReachesLoopsAndTheSimplePlayer) {
    audio->playEffectSound(kEngine, true, nullptr);
    audio->playEffectSound(kCoin, false, nullptr);
    // The coin started later, but one-shots are not recorded, so the last record is still the
    // engine loop.
    const int loop = audio->effectList().back().playId;
    audio->setVolumeEffect(0.25f);
    EXPECT_FLOAT_EQ(audio->getVolumeEffect(), 0.25f);
    EXPECT_FLOAT_EQ(device->sounds().at(loop).volume, 0.25f);
    EXPECT_FLOAT_EQ(SimpleAudio::get().getEffectsVolume(), 0.25f);
    audio->playEffectSound(kCoin, false, nullptr);
    EXPECT_FLOAT_EQ(device->events().back().volume, 0.25f);  // new effects start at it
}

TEST_F(WAudioControlTest, EmptyEffectListStillSetsTheSimplePlayersVolume) {
    ASSERT_TRUE(audio->effectList().empty());
    audio->setVolumeEffect(0);
    EXPECT_FLOAT_EQ(SimpleAudio::get().getEffectsVolume(), 0.0f);
    // With no loop recorded there is no playing sound to adjust, so the device hears nothing, yet
    // the simple player must still get the new volume.
    EXPECT_EQ(countEvents(Event::SetVolume), 0);
}

TEST_F(WAudioControlTest, SwitchesStopEverythingEvenWhenUnchanged) {
    struct Case {
        const char* what;
        void (*flip)(WAudioControl*);
    };
    const Case cases[] = {
        {"enableNewEngine(true) again", [](WAudioControl* a) { a->enableNewEngine(true); }},
        {"enableAudio(true) again", [](WAudioControl* a) { a->enableAudio(true); }},
        {"enableNewEngine(false)", [](WAudioControl* a) { a->enableNewEngine(false); }},
        {"enableAudio(false)", [](WAudioControl* a) { a->enableAudio(false); }},
    };
    for (const Case& c : cases) {
        // Needed for each case, as the flips leave their setting behind: after
        // enableNewEngine(false) the next case would otherwise run on the simple player.
        startClean(true);
        audio->playBackgroundMusic(kMusic, true, nullptr);
        audio->playEffectSound(kEngine, true, nullptr);
        audio->playEffectSound(kCoin, false, nullptr);
        // Started behind the service's back, so it is in neither list. A switch that stopped only
        // recorded sounds would leave it playing.
        SimpleAudio::get().playBackgroundMusic(kRideMusic, true);  // left from the other player
        ASSERT_EQ(device->sounds().size(), 4u) << c.what;
        c.flip(audio);
        EXPECT_TRUE(device->sounds().empty()) << c.what;
        EXPECT_TRUE(audio->musicList().empty()) << c.what;
        EXPECT_TRUE(audio->effectList().empty()) << c.what;
    }
}

TEST_F(WAudioControlTest, DisabledServiceIgnoresPlayButStillActs) {
    // Started before the switch, this sound is stopped by enableAudio(false). The horn below is
    // started after it, directly on the engine, and plays on: disabling stops what sounds at that
    // moment and then blocks only the service's own play calls.
    const int outside = AudioEngine::play2d(kMusic, true);  // a sound it did not start
    audio->enableAudio(false);
    const int kept = AudioEngine::play2d(kHorn, true);
    // Drops the two direct plays, so playedFiles shows only what the disabled service lets
    // through.
    device->clearEvents();

    audio->playBackgroundMusic(kMusic, true, nullptr);
    audio->playEffectSound(kEngine, true, nullptr);
    audio->playEffectSound(kCoin, false, nullptr);
    EXPECT_TRUE(device->playedFiles().empty());
    EXPECT_TRUE(audio->musicList().empty());
    EXPECT_TRUE(audio->effectList().empty());
    EXPECT_FALSE(device->sounds().count(outside));  // enableAudio stopped it

    audio->setVolumeBackground(0.5f);
    audio->setVolumeEffect(0.75f);
    EXPECT_FLOAT_EQ(audio->getVolumeBackground(), 0.5f);
    EXPECT_FLOAT_EQ(SimpleAudio::get().getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio->getVolumeEffect(), 0.75f);
    EXPECT_FLOAT_EQ(SimpleAudio::get().getEffectsVolume(), 0.75f);
    // The horn is in no list of the service, so pause, resume and stop must act on all of the
    // engine's sounds, disabled or not.
    audio->pauseAll();
    EXPECT_TRUE(device->sounds().at(kept).paused);
    audio->resumeAll();
    EXPECT_FALSE(device->sounds().at(kept).paused);
    audio->stopAll();
    EXPECT_TRUE(device->sounds().empty());
}

TEST_F(WAudioControlTest, OneShotEffectIsNeverRecordedSoStopByNameMissesIt) {
    audio->playEffectSound(kCoin, false, nullptr);
    // The id has to come from the device's event, because the service keeps no record of a
    // one-shot.
    const int id = device->events().back().id;
    EXPECT_TRUE(audio->effectList().empty());
    audio->stopEffectSound(kCoin);
    EXPECT_TRUE(device->isPlaying(id));
    EXPECT_EQ(countEvents(Event::Stop), 0);
}

// A loop must keep sounding after it starts; a second loop of the same file
// takes the place of the first; loops of other files are left alone.
TEST_F(WAudioControlTest, NewLoopReplacesEarlierLoopsOfItsFile) {
    audio->playEffectSound(kHorn, true, nullptr);
    const int horn = audio->effectList().back().playId;
    audio->playEffectSound(kEngine, true, nullptr);
    const int first = audio->effectList().back().playId;
    EXPECT_TRUE(device->isPlaying(first));
    // 120 frames are 2 s, four times the length of Engine.wav, so a loop that was really played
    // once would be gone by now.
    runFrames(120);
    EXPECT_TRUE(device->isPlaying(first)) << "a loop ended on its own";

    audio->playEffectSound(kEngine, true, nullptr);
    const int second = audio->effectList().back().playId;
    EXPECT_FALSE(device->sounds().count(first));
    EXPECT_TRUE(device->isPlaying(second));
    EXPECT_TRUE(device->isPlaying(horn));
    // The first engine loop's record went with its sound. The horn keeps its place and the new
    // loop is added at the end, which gives two records and not three.
    ASSERT_EQ(audio->effectList().size(), 2u);
    EXPECT_EQ(audio->effectList()[0].name, kHorn);
    EXPECT_EQ(audio->effectList()[1].name, kEngine);
    EXPECT_EQ(audio->effectList()[1].playId, second);
    EXPECT_TRUE(audio->effectList()[1].loop);

    audio->stopEffectSound(kEngine);
    EXPECT_FALSE(device->sounds().count(second));
    EXPECT_TRUE(device->isPlaying(horn));
    // A record therefore does not prove that its sound is playing; ask the device for that.
    EXPECT_EQ(audio->effectList().size(), 2u);  // stopping by name keeps the records
}

TEST_F(WAudioControlTest, FinishedCallbacksRunFromTheDrainOnTheMainThread) {
    struct Case {
        const char* what;
        bool music;
        std::string file;
        int frames;  // frames of 1/60 s that its length takes
    };
    // The music case must stay last: startClean empties the list at the start of each case, and
    // the checks after the loop need the record this one leaves.
    const Case cases[] = {{"coin effect", false, kCoin, 15}, {"one-shot music", true, kRideMusic, 180}};
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        startClean(true);
        int calls = 0, frame = 0, calledAt = 0;
        std::thread::id calledOn;
        // It captures the locals of this pass by reference, so the sound has to end within the
        // pass. The loop below runs 30 frames beyond its length, which also shows a second call if
        // there is one.
        auto callback = [&] {
            ++calls;
            calledAt = frame;
            calledOn = std::this_thread::get_id();
        };
        if (c.music)
            audio->playBackgroundMusic(c.file, false, callback);
        else
            audio->playEffectSound(c.file, false, callback);
        for (frame = 1; frame <= c.frames + 30; ++frame) {
            device->advance(1.0 / 60);
            // For the coin, at frame 15 the advance ends the sound but calls must still be 0; the
            // drain that follows makes it 1, and frame 16 expects 1. A callback run straight from
            // advance would fail at frame 15.
            ASSERT_EQ(calls, frame > c.frames ? 1 : 0) << c.what << ": called outside the drain";
            AudioEngine::dispatchFinished();
        }
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(calledAt, c.frames) << c.what;
        EXPECT_EQ(calledOn, mainThread) << c.what;
    }
    // A music that ended by itself keeps its record: asking again plays nothing.
    EXPECT_EQ(musicNames(), std::vector<std::string>{kRideMusic});
    audio->playBackgroundMusic(kRideMusic, false, nullptr);
    EXPECT_EQ(device->countPlays(kRideMusic), 1);
}

TEST_F(WAudioControlTest, PauseAndResumeActOnTheSelectedPlayer) {
    for (const bool newEngine : {true, false}) {
        startClean(newEngine);
        audio->playBackgroundMusic(kMusic, false, nullptr);
        audio->playEffectSound(kCoin, false, nullptr);
        audio->pauseAll();
        // 3 s of frames against 2 s of music and 0.25 s of coin: if pausing did not hold their
        // positions, both would have ended.
        runFrames(180);  // longer than both
        EXPECT_EQ(device->sounds().size(), 2u) << newEngine;
        for (const auto& entry : device->sounds()) EXPECT_TRUE(entry.second.paused) << newEngine;
        audio->resumeAll();
        for (const auto& entry : device->sounds()) EXPECT_FALSE(entry.second.paused) << newEngine;
        // One frame more than the 120 that the 2 s music needs from its start, as the time spent
        // paused does not count towards it.
        runFrames(121);
        EXPECT_TRUE(device->sounds().empty()) << newEngine;
    }
}

TEST_F(WAudioControlTest, SimplePlayerStartsEffectsAtItsVolumeAndRecordsNothing) {
    startClean(false);
    audio->setVolumeEffect(0.5f);
    int calls = 0;
    audio->playEffectSound(kEngine, true, [&] { ++calls; });
    audio->playEffectSound(kCoin, false, [&] { ++calls; });
    EXPECT_TRUE(audio->effectList().empty());
    ASSERT_EQ(device->playedFiles(), (std::vector<std::string>{kEngine, kCoin}));
    EXPECT_FLOAT_EQ(device->events().back().volume, 0.5f);
    // One second: the coin ends at frame 15 and its callback stays silent, while the engine loop
    // passes its 0.5 s length and must still be playing.
    runFrames(60);
    EXPECT_EQ(calls, 0);  // the simple player never calls back
    EXPECT_EQ(playingCount(kEngine), 1);
}

}  // namespace
