// The app shell: first and later starts, the sound switches, the drawing
// surface, background and foreground, CusSprite, WSupport, Inapp and the
// advertising component.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/advertising.h"
#include "app/app.h"
#include "app/cus_sprite.h"
#include "app/inapp.h"
#include "engine/context/engine.h"
#include "engine/context/platform_services.h"
#include "app/saved_keys.h"
#include "app/w_audio_control.h"
#include "app/w_support.h"
#include "backend/headless/headless_runner.h"
#include "backend/headless/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/runner/director.h"
#include "engine/store/user_default.h"
#include "menus/home_scene.h"
#include "ride_fixture.h"

using namespace lanehop;

namespace {

using ridetest::pictureOf;
using ridetest::store;

// A data folder that outlives one runner, so a second start sees the first one's saves.
class SharedDataFolder {
public:
    SharedDataFolder() {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/lanehop-app-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    // Locals are destroyed in reverse order, so a test declares the folder before its runner; the
    // runner is then gone before the folder is removed.
    ~SharedDataFolder() { std::filesystem::remove_all(path_); }
    // Each call builds fresh options that differ from the defaults in the data folder alone, so
    // two runners given them share saves and nothing else.
    backend::HeadlessRunner::Options options() const {
        backend::HeadlessRunner::Options o;
        o.dataDir = path_;
        return o;
    }

private:
    std::string path_;
};

// The runner builds the App through the factory and the pointer is then fetched from the
// application singleton. The static_cast has no run-time check; it holds because the factory has
// just made an App.
App* launch(backend::HeadlessRunner& runner) {
    runner.launch([] { return new App(); });
    return static_cast<App*>(engine::Application::getInstance());
}

// Two runners start one after the other on one folder. The first must write the starting state,
// the second must find it there and leave the money alone.
TEST(AppStart, FirstStartGivesTheStartingCoinsOnceAndLaterStartsReunlockTheFreeVehicle) {
    SharedDataFolder folder;
    {
        // The inner scope ends this runner before the second one is built, so what the second
        // start knows has come through the folder.
        backend::HeadlessRunner runner(folder.options());
        launch(runner);
        // The fallback values here are the opposite of what is expected: -1 for the money, true
        // for the mark, false for the unlock. A key that was never written therefore fails the
        // check instead of passing by its default.
        EXPECT_EQ(store().getIntegerForKey(keys::MONEY, -1), 1000);
        EXPECT_FALSE(store().getBoolForKey(keys::DEFAULT, true));
        EXPECT_TRUE(store().getBoolForKey(keys::unlock(0), false));
        EXPECT_FLOAT_EQ(WAudioControl::getInstance()->getVolumeBackground(), 1.0f);
        EXPECT_FLOAT_EQ(WAudioControl::getInstance()->getVolumeEffect(), 1.0f);
        // The player spends, and something clears the free vehicle's key.
        store().setIntegerForKey(keys::MONEY, 37);
        // Vehicle 0 is locked again by hand, so the unlock seen after the second start can only be
        // the work of that start.
        store().setBoolForKey(keys::unlock(0), false);
    }
    backend::HeadlessRunner runner(folder.options());
    launch(runner);
    // Still 37 and not 1000 or 1037: the starting coins are neither set nor added a second time.
    EXPECT_EQ(store().getIntegerForKey(keys::MONEY, -1), 37);
    EXPECT_TRUE(store().getBoolForKey(keys::unlock(0), false));
}

// A damaged first-run mark is no first run: the coins that read well stay.
TEST(AppStart, ADamagedFirstRunMarkKeepsTheCoinsThatReadWell) {
    // One folder serves all three rounds. Opening the save with ofstream truncates it, so what the
    // previous round's runner left there is replaced.
    SharedDataFolder folder;
    const std::string save = folder.options().dataDir + "/save.txt";
    // The damage is a control byte inside the value, a value that is no truth word, and a DEL byte
    // inside the key's name. The hex escape stops at the s, which is no hex digit, and the octal
    // one after three digits, so each stands for one byte.
    const char* damagedMarks[] = {"DEFAULT = fa\x01se\n", "DEFAULT = 7\n", "DEF\177AULT = false\n"};
    for (const char* mark : damagedMarks) {
        { std::ofstream(save) << mark << "KEY_MONEY = 2345\nKEY_UNLOCK_4 = true\n"; }
        // The braces around the stream above close and flush the file before this runner starts,
        // so the launch sees the whole save.
        backend::HeadlessRunner runner(folder.options());
        launch(runner);
        EXPECT_EQ(store().getIntegerForKey(keys::MONEY, -1), 2345) << mark;
        EXPECT_TRUE(store().getBoolForKey(keys::unlock(4), false)) << mark;
        // With a fallback of true, reading false means the start has put a proper mark back, also
        // in the round where the key's own name was damaged.
        EXPECT_FALSE(store().getBoolForKey(keys::DEFAULT, true)) << mark;
    }
}

// The two saved switches and the volumes expected from them: 1 for on, 0 for off.
struct SwitchCase {
    bool music, sound;
    float musicVolume, effectVolume;
};

class AppSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(AppSwitches, VolumesStartFromTheSavedSwitchesIndependently) {
    const SwitchCase c = GetParam();
    backend::HeadlessRunner runner;
    // The switches go in after the runner exists, which gives the store, and before the launch,
    // because the app takes its volumes from them as it starts.
    store().setBoolForKey(keys::MUSIC, c.music);
    store().setBoolForKey(keys::SOUND, c.sound);
    launch(runner);
    EXPECT_FLOAT_EQ(WAudioControl::getInstance()->getVolumeBackground(), c.musicVolume);
    EXPECT_FLOAT_EQ(WAudioControl::getInstance()->getVolumeEffect(), c.effectVolume);
}

// The two mixed rows matter most: with music off and sound on, swapped keys would give 1 and 0
// instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(AllFour, AppSwitches,
                         ::testing::Values(SwitchCase{true, true, 1, 1}, SwitchCase{false, true, 0, 1},
                                           SwitchCase{true, false, 1, 0}, SwitchCase{false, false, 0, 0}));

// The launch is checked twice: first with the view the runner supplies, then with none, by calling
// the launch hook again on the same app.
TEST(AppLaunch, MakesItsOwnViewOnlyWhenNoneExistsAndAlwaysSetsTheDesign) {
    backend::HeadlessRunner runner;
    App* app = launch(runner);
    engine::Director& director = engine::Director::get();
    ASSERT_NE(director.getOpenGLView(), nullptr);
    EXPECT_NE(director.getOpenGLView()->getViewName(), "My Game");  // the runner's view was kept
    EXPECT_EQ(director.getOpenGLView()->getDesignResolutionSize(), engine::Size(640, 1136));
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    // The dynamic_cast gives null for any other kind of scene, so this checks that the home screen
    // is what runs first.
    EXPECT_NE(dynamic_cast<HomeScene*>(director.getRunningScene()), nullptr);

    // A platform without a surface: the app makes "My Game", 640 x 1136.
    director.setOpenGLView(nullptr);
    // Stats and frame interval are set to wrong values first; otherwise the checks below would
    // pass on what the first launch left behind.
    director.setDisplayStats(true);
    director.setAnimationInterval(1.0 / 30);
    EXPECT_TRUE(app->applicationDidFinishLaunching());
    ASSERT_NE(director.getOpenGLView(), nullptr);
    EXPECT_EQ(director.getOpenGLView()->getViewName(), "My Game");
    EXPECT_EQ(director.getOpenGLView()->getFrameSize(), engine::Size(640, 1136));
    EXPECT_EQ(director.getOpenGLView()->getDesignResolutionSize(), engine::Size(640, 1136));
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(app->designWidth, 640);
    EXPECT_EQ(app->designHeight, 1136);
}

TEST(AppLaunch, AsksForEightBitColourDepth24Stencil8) {
    backend::HeadlessRunner runner;
    // The attributes are static and may still hold the values of an earlier launch in this
    // process. Filling them with ones shows that this launch sets all six.
    engine::Application::setGLContextAttrs({1, 1, 1, 1, 1, 1});
    launch(runner);
    const engine::GLContextAttrs a = engine::Application::getGLContextAttrs();
    EXPECT_EQ(std::vector<int>({a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}), std::vector<int>({8, 8, 8, 8, 24, 8}));
}

// Counts the paused entries among the sounds the recording device holds, so a test can compare it
// with the total.
int pausedSounds(backend::HeadlessRunner& runner) {
    int paused = 0;
    for (const auto& entry : runner.audio().sounds()) paused += entry.second.paused ? 1 : 0;
    return paused;
}

// Going to the background must stop the frame count and pause the sounds that play; coming back
// must resume the same sounds and keep the scene.
TEST(AppLifecycle, BackgroundStopsFramesThenPausesSoundAndForegroundUndoesBoth) {
    backend::HeadlessRunner runner;
    launch(runner);
    runner.step(2);
    WAudioControl::getInstance()->playEffectSound("Coin.mp3", false, nullptr);
    const int playing = int(runner.audio().sounds().size());
    // Without a sound playing, the later comparison of paused with playing would be 0 against 0
    // and prove nothing.
    ASSERT_GT(playing, 0);
    ASSERT_EQ(pausedSounds(runner), 0);
    const uint64_t framesBefore = engine::Director::get().getTotalFrames();
    runner.enterBackground();
    EXPECT_FALSE(engine::Director::get().isAnimating());
    EXPECT_EQ(pausedSounds(runner), playing);
    // Ten steps are asked for while in the background, and the director's total must not move by
    // one.
    runner.step(10);
    EXPECT_EQ(engine::Director::get().getTotalFrames(), framesBefore);
    runner.enterForeground();
    EXPECT_TRUE(engine::Director::get().isAnimating());
    EXPECT_EQ(pausedSounds(runner), 0);
    // The same number as before: sounds are resumed where they were, neither dropped nor started a
    // second time.
    EXPECT_EQ(int(runner.audio().sounds().size()), playing);
    engine::Scene* scene = engine::Director::get().getRunningScene();
    runner.step(1);
    EXPECT_EQ(engine::Director::get().getRunningScene(), scene);  // nothing was rebuilt
}

TEST(CusSpriteTest, ShowsItsPictureAndRefusesAnEmptyName) {
    backend::HeadlessRunner runner;
    engine::RefPtr<CusSprite> sky(CusSprite::create("sky_tile.png"));
    ASSERT_TRUE(sky);
    EXPECT_EQ(pictureOf(sky.get()), "sky_tile.png");
    // An empty name gives null rather than a blank sprite, so callers have to check what they get.
    EXPECT_EQ(CusSprite::create(""), nullptr);
}

// The pattern takes the file number at %d, and first and last are both included.
struct AnimateCase {
    const char* pattern;
    int first, last;
    float delay;
    std::vector<std::string> frames;
};

class CreateAnimateFrom : public ::testing::TestWithParam<AnimateCase> {};

TEST_P(CreateAnimateFrom, ShowsTheNumberedFilesInOrderOnce) {
    const AnimateCase c = GetParam();
    backend::HeadlessRunner runner;
    engine::RefPtr<engine::Animate> animate(WSupport::createAnimateFrom(c.pattern, c.first, c.last, c.delay));
    // Both ends count: files 1 to 6 at 0.1 s make (6 - 1 + 1) * 0.1 = 0.6 s. The small tolerance
    // allows for float rounding.
    EXPECT_NEAR(animate->getDuration(), (c.last - c.first + 1) * c.delay, 1e-6);
    EXPECT_EQ(animate->getAnimation()->getLoops(), 1);
    std::vector<std::string> shown;
    for (const auto& frame : animate->getAnimation()->getFrames()) {
        // pictureOf works on a sprite, so each frame is put on a throwaway one to learn which file
        // it shows.
        engine::RefPtr<engine::Sprite> probe(engine::Sprite::createWithSpriteFrame(frame.get()));
        shown.push_back(pictureOf(probe.get()));
    }
    EXPECT_EQ(shown, c.frames);
}

// The second row has first equal to last, which must give one frame of 0.25 s and not an empty
// animation.
INSTANTIATE_TEST_SUITE_P(
    Patterns, CreateAnimateFrom,
    ::testing::Values(AnimateCase{"home_char1_%d.png", 1, 6, 0.1f,
                                  {"home_char1_1.png", "home_char1_2.png", "home_char1_3.png", "home_char1_4.png",
                                   "home_char1_5.png", "home_char1_6.png"}},
                      AnimateCase{"coin%d.png", 3, 3, 0.25f, {"coin3.png"}}));

TEST(InappTest, IsOneInstanceAndTellsItsObserverEveryHookWithItsArgument) {
    engine::Engine engine;  // the hooks reach the engine's platform services
    EXPECT_EQ(Inapp::getInstance(), Inapp::getInstance());
    std::vector<std::pair<Inapp::Hook, int>> calls;
    // The observer keeps a reference to the local list, so it has to be cleared before the test
    // returns; Inapp outlives the test.
    Inapp::setObserver([&](Inapp::Hook hook, int argument) { calls.emplace_back(hook, argument); });
    Inapp::getInstance()->startRecord();
    Inapp::getInstance()->sendScore(42);
    Inapp::getInstance()->onFeedbackClick();
    Inapp::getInstance()->stopRecord();
    Inapp::getInstance()->showLeaderboard();
    Inapp::getInstance()->shareScreenshot();
    Inapp::getInstance()->shareVideo();
    Inapp::setObserver(nullptr);
    Inapp::getInstance()->startRecord();  // nobody watching: nothing to see, nothing breaks
    // Hooks that take no argument report 0, and the order of the entries is the order of the
    // calls.
    EXPECT_EQ(calls, (std::vector<std::pair<Inapp::Hook, int>>{{Inapp::Hook::StartRecord, 0},
                                                               {Inapp::Hook::SendScore, 42},
                                                               {Inapp::Hook::FeedbackClick, 0},
                                                               {Inapp::Hook::StopRecord, 0},
                                                               {Inapp::Hook::ShowLeaderboard, 0},
                                                               {Inapp::Hook::ShareScreenshot, 0},
                                                               {Inapp::Hook::ShareVideo, 0}}));
}

// The hooks reach the platform's services when one is installed; the
// feedback form has no service here.
TEST(InappTest, HooksReachTheInstalledPlatformServices) {
    engine::Engine engine;
    // Writes down each service call by name, with the score added, so order and argument can be
    // compared as plain strings.
    struct Services : engine::PlatformServices {
        std::vector<std::string> calls;
        void startRecording() override { calls.push_back("startRecording"); }
        void stopRecording() override { calls.push_back("stopRecording"); }
        void submitScore(int score) override { calls.push_back("submitScore " + std::to_string(score)); }
        void showBoard() override { calls.push_back("showBoard"); }
        void shareVideo() override { calls.push_back("shareVideo"); }
        void shareScreenshot() override { calls.push_back("shareScreenshot"); }
    } services;
    // A plain pointer to a local object is installed, so it is taken out again below, before the
    // object goes out of scope.
    engine::setPlatformServices(&services);
    Inapp* inapp = Inapp::getInstance();
    inapp->startRecord();
    inapp->stopRecord();
    inapp->sendScore(7);
    inapp->onFeedbackClick();
    inapp->showLeaderboard();
    inapp->shareScreenshot();
    inapp->shareVideo();
    engine::setPlatformServices(nullptr);
    inapp->shareVideo();  // none installed: nothing happens
    // Seven hooks were called while the services were installed but six entries are expected,
    // because the feedback click reaches none of them. The last shareVideo, made after removal,
    // adds nothing either.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"startRecording", "stopRecording", "submitScore 7", "showBoard",
                                                        "shareScreenshot", "shareVideo"}));
}

TEST(AdvertisingTest, DesktopFormWritesOneDebugLineAndCanBeReplaced) {
    std::vector<std::string> lines;
    // Only debug lines are kept, so messages of other levels cannot upset the counts below.
    engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& message) {
        if (level == engine::LogLevel::Debug) lines.push_back(tag + ": " + message);
    });
    Advertising::get().showInterstitial();
    EXPECT_EQ(lines.size(), 1u);

    struct Counting : Advertising {
        int shown = 0;
        void showInterstitial() override { ++shown; }
    } counting;
    // The replacement takes the second call; installing null brings the desktop form back for the
    // third. That leaves one call counted here and two lines in the log.
    Advertising::install(&counting);
    Advertising::get().showInterstitial();
    Advertising::install(nullptr);
    Advertising::get().showInterstitial();
    // The sink holds a reference to the local list, so it is removed before that list is gone.
    engine::setLogSink(nullptr);
    EXPECT_EQ(counting.shown, 1);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
