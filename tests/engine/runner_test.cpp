// The Runner: the host's clock turned into whole frames, the hooks around
// each frame, and the lifecycle callbacks reaching the app.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backend/headless/headless_runner.h"
#include "engine/files/file_utils.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/director.h"
#include "engine/runner/runner.h"
#include "tests/support/picture_files.h"

using namespace engine;

namespace {

// Length of one frame in seconds, at sixty to the second. The tests give host times as multiples
// of it, so 5.0 * kFrame reads as five frames after time zero.
constexpr double kFrame = 1.0 / 60;

// Counts frames run and frames drawn through the headless host's runner,
// driven here with a clock of the test's own.
class RunnerClock : public ::testing::Test {
protected:
    // Hooks the fixture into the runner: the present callback counts draws, the before-frame hook
    // records each frame's number, and the after-frame hook's result says whether the session goes
    // on.
    void SetUp() override {
        Runner& r = host.runner();
        r.setDrawEveryFrame(true);
        r.setPresent([this] { ++drawn; });
        Runner::Hooks hooks;
        hooks.beforeFrame = [this](uint64_t frame) { frames.push_back(frame); };
        // True keeps the session going. With stopAfter at 3, frames 1 and 2 return true and frame
        // 3 returns false, so frame 3 still runs in full.
        hooks.afterFrame = [this](uint64_t frame) { return frame < stopAfter; };
        r.setHooks(hooks);
    }

    backend::HeadlessRunner host;
    std::vector<uint64_t> frames;
    int drawn = 0;
    // Far above the number of frames these tests run, so the session goes on unless a test lowers
    // it.
    uint64_t stopAfter = 1000;
};

TEST_F(RunnerClock, RunsTheFramesDueAndDrawsOnlyTheLastOfACatchUp) {
    // framesAfter and drawnAfter are running totals since the start of the test, not counts for
    // one row. The rows share one runner and its clock, so their order matters and a new row in
    // the middle shifts the totals after it.
    struct Case { const char* name; double now; size_t framesAfter; int drawnAfter; };
    // Trace of the fourth row: the clock stands at frame time 1 and the host reports 5, so the
    // frames due at 2, 3, 4 and 5 run and the total goes from 2 to 6. Those due at 2 and 3 are
    // more than one frame late and are skipped when drawing, so the draws go from 2 to 4.
    const Case cases[] = {
        {"the first reading runs a frame", 0.0, 1, 1},
        {"half a frame later nothing is due", 0.5 * kFrame, 1, 1},
        {"one frame later one runs", 1.0 * kFrame, 2, 2},
        {"three frames behind: four run, the two more than a frame late are not drawn", 5.0 * kFrame, 6, 4},
        {"a stall of a second: one frame, not drawn, the clock starts again", 1.0 + 5.0 * kFrame, 7, 4},
        {"and goes on from there", 1.0 + 6.0 * kFrame, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.runner().frame(c.now);
        EXPECT_EQ(frames.size(), c.framesAfter);
        EXPECT_EQ(drawn, c.drawnAfter);
    }
    // Numbers start at 1 and have no gaps: frames that are run but not drawn are numbered too, and
    // a stall skips none.
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(RunnerClock, NoFrameRunsWhileStoppedAndTheClockStartsAgainAfter) {
    host.runner().frame(0);
    // Stopping goes through the Director, yet it is the runner that must then ignore the host's
    // calls.
    Director::get().stopAnimation();
    host.runner().frame(10 * kFrame);  // a host asks on while stopped ...
    host.runner().frame(20 * kFrame);
    EXPECT_EQ(frames.size(), 1u);
    Director::get().startAnimation();
    // Same time as the last call while stopped, yet a frame runs, because the first reading after
    // a restart counts as a new start.
    host.runner().frame(20 * kFrame);
    // Half a frame past the new start, so nothing is due. A clock still counting from before the
    // stop would have frames to catch up here.
    host.runner().frame(20.5 * kFrame);
    EXPECT_EQ(frames.size(), 2u) << "one frame on coming back, none of the time away";
}

TEST_F(RunnerClock, TheAfterFrameHookEndsTheSession) {
    stopAfter = 3;
    host.runner().frame(0);
    // Several frames are due, but the hook returns false after frame 3, which must break off the
    // catch-up with the rest not run.
    host.runner().frame(10 * kFrame);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_TRUE(host.runner().finished());
    // A host may call once more before it notices the end, and that call must run nothing.
    host.runner().frame(20 * kFrame);
    EXPECT_EQ(frames.size(), 3u);
}

// An app whose launch runs a function (it makes its first screen).
class LaunchingApp : public Application {
public:
    explicit LaunchingApp(std::function<void()> launch) : launch_(std::move(launch)) {}
    bool applicationDidFinishLaunching() override {
        launch_();
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    std::function<void()> launch_;
};

// An app that logs its lifecycle.
class LoggingApp : public Application {
public:
    explicit LoggingApp(std::vector<std::string>& log) : log_(log) {}
    // Logging from the destructor lets a test see when the runner deletes the app.
    ~LoggingApp() override { log_.push_back("gone"); }
    bool applicationDidFinishLaunching() override {
        log_.push_back("launched");
        return true;
    }
    void applicationDidEnterBackground() override { log_.push_back("background"); }
    void applicationWillEnterForeground() override { log_.push_back("foreground"); }
    void initGLContextAttrs() override { log_.push_back("attributes"); }

private:
    // A reference, so the vector must outlive the app, whose destructor still writes to it. The
    // lifecycle test declares the log before the runner for this.
    std::vector<std::string>& log_;
};

TEST(RunnerLifecycle, TheHostCallbacksReachTheApp) {
    std::vector<std::string> log;
    Runner runner;
    // The factory hands over a bare new pointer and the test never deletes it: the runner owns the
    // app and lets it go in quit().
    runner.setAppFactory([&log] { return new LoggingApp(log); });
    runner.prepare();
    EXPECT_EQ(log, (std::vector<std::string>{"attributes"})) << "before the host makes its surface";
    EXPECT_TRUE(runner.init());
    runner.background();
    runner.foreground();
    runner.quit();
    // A second quit must do nothing more, so "gone" appears once in the log.
    runner.quit();
    EXPECT_EQ(log, (std::vector<std::string>{"attributes", "launched", "background", "foreground", "gone"}));
    EXPECT_TRUE(runner.finished());
}

TEST(RunnerLifecycle, LiveEventsGoToTheNextFrame) {
    Runner runner;
    RefPtr<Scene> scene(Scene::create());
    Director::get().runWithScene(scene.get());
    std::vector<uint64_t> keyFrames;
    EventListenerKeyboard* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&keyFrames](Key) { keyFrames.push_back(Director::get().getTotalFrames()); };
    Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene.get());
    runner.frame(0);
    runner.event(InputEvent::keyPress(Key::Space));
    // Two frames are due here, 2 and 3. The key press goes to the first of them and is not seen
    // again in the second.
    runner.frame(2 * kFrame);
    EXPECT_EQ(keyFrames, (std::vector<uint64_t>{2}));
    runner.quit();
}

// A host that draws every frame in real time asks for its pages before the
// first frame: the app's first screen is made of them (not of the pictures'
// own files), and they are on the GPU before any frame draws them.
TEST(RunnerLifecycle, ReadyBeforeTheFirstFrameTheFirstScreenIsMadeOfPagesOnTheGPU) {
    testing_pictures::TempFolder folder("lanehop-runner");
    const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
    ASSERT_TRUE(testing_pictures::writeSolidPicture(folder.path("page.png"), 8, 4, red));
    ASSERT_TRUE(testing_pictures::writeSolidPicture(folder.path("red.png"), 4, 4, blue));  // its own file differs
    // The stream is a temporary, closed at the end of the statement, so the list is complete on
    // disk before the runner looks for it.
    std::ofstream(folder.path("atlases.txt")) << "red.png page.png 0 0 4 4\n";

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        // The runner, renderer and texture live in an inner scope so that they are gone before the
        // SDL renderer they draw with is destroyed.
        Runner runner;
        FileUtils::get().setAssetsPath(folder.dir() + "/");
        Renderer renderer(sdl, Size(8, 8));
        Director::get().setRenderer(&renderer);
        RefPtr<Texture> shown;
        runner.setAppFactory([&shown] { return new LaunchingApp([&shown] { shown = TextureCache::get().addImage("red.png"); }); });
        // Must come before init(), which launches the app and so makes the first screen.
        runner.setReadyBeforeFirstFrame(true);
        ASSERT_TRUE(runner.init());
        // No frame has been run at this point, so what holds here was done by init() alone.
        ASSERT_NE(shown->atlasPage(), nullptr) << "the first screen read the picture's own file";
        EXPECT_FALSE(shown->atlasPage()->holdsPixels()) << "the page was not sent to the GPU before the first frame";
        runner.quit();
        TextureCache::get().removeAllTextures();
    }
    // The software renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
