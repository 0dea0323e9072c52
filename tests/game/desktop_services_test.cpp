// The desktop's platform services in a session: a ride's new best on the
// board, the board over the results screen, WATCH playing that ride in its
// own folder (the player's save untouched) back to the results, and SHARE
// SCREENSHOT saving the crash picture in the pictures folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "app/app.h"
#include "app/inapp.h"
#include "backend/desktop/desktop_services.h"
#include "backend/desktop/play_session.h"
#include "backend/desktop/run_main.h"
#include "engine/files/file_utils.h"
#include "engine/files/file_writer.h"
#include "engine/render/renderer.h"
#include "engine/runner/director.h"
#include "menus/score_scene.h"
#include "ride/game_scene.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::InputEvent;
using Kind = engine::InputEvent::Kind;

// The cast is to a reference, so it throws std::bad_cast instead of giving null when the current
// platform services are not the desktop's. The tests call it from inside a running session.
desktop::DesktopServices& services() { return dynamic_cast<desktop::DesktopServices&>(engine::platformServices()); }

// A session whose bot hook runs the test's steps at their frames.
struct Scripted {
    desktop::PlaySession session;
    // Raised before the steps are looked up, so the first call of the hook is frame 1 and a step
    // stored under 0 would not run.
    uint64_t frame = 0;
    // One step per frame number: storing a second one under the same number replaces the first.
    std::map<uint64_t, std::function<void(std::vector<InputEvent>&)>> steps;
    // Runs ahead of the step of the same frame, so it sees the game as it was before that step
    // changed anything.
    std::function<void()> everyFrame;
    // The bot hook captures this object by pointer, so it must stay where it is until the run has
    // ended. Steps are looked up live, not copied.
    desktop::GameHooks hooks() {
        desktop::GameHooks h = desktop::hooksFor(session, [] { return static_cast<engine::Application*>(new lanehop::App()); });
        h.botInput = [this](std::vector<InputEvent>& out) {
            ++frame;
            if (everyFrame) everyFrame();
            // Looked up with find, as operator[] would add an empty function for each frame
            // without a step, and calling an empty std::function throws.
            auto step = steps.find(frame);
            if (step != steps.end()) step->second(out);
        };
        return h;
    }
};

// Both ends of the touch go out in one frame with the same id, so a tap needs a single step.
void tap(std::vector<InputEvent>& out, engine::Vec2 at) {
    out.push_back(InputEvent::touch(Kind::TouchBegan, 0, at));
    out.push_back(InputEvent::touch(Kind::TouchEnded, 0, at));
}

engine::Vec2 centre(const engine::Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

// What the player sees now, the overlay included.
void look(const std::string& path) {
    // Drawn here first, so that the picture holds what the calling step has just changed.
    engine::Director::get().drawFrame();
    // Without a renderer no picture is saved and the test goes on; no check depends on these
    // pictures.
    if (engine::Renderer* renderer = engine::Director::get().getRenderer()) renderer->savePNG(path);
}

TEST(DesktopServices, TheBoardWatchesABestRideAndComesBack) {
    TempFolder data, files, config;
    writeAll(data / "save.txt", "DEFAULT = false\nKEY_MONEY = 100\n");
    std::filesystem::create_directories(files / "pictures");
    writeAll(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"" + files / "pictures" + "\"\n");
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    setenv("XDG_CACHE_HOME", (files / "cache").c_str(), 1);
    const std::string caption = files / "cache/lanehop/caption.png";
    std::string captionBefore;

    Scripted s;
    std::string saveBefore;
    int watchedScore = -1;
    bool sawReplay = false;
    const std::string shots = std::getenv("LANEHOP_LOOK") ? std::getenv("LANEHOP_LOOK") : "";
    s.steps[70] = [](std::vector<InputEvent>& out) { tap(out, {320, 180}); };  // play; the ride crashes on its own
    s.steps[900] = [&](std::vector<InputEvent>&) {
        ASSERT_NE(dynamic_cast<lanehop::ScoreScene*>(engine::Director::get().getRunningScene()), nullptr);
        ASSERT_EQ(services().board().rows().size(), 1u) << "the ride's score was a new best";
        lanehop::Inapp::getInstance()->showLeaderboard();
        EXPECT_TRUE(services().overlay().boardShown());
        if (!shots.empty()) look(shots + "/board.png");
        saveBefore = readAll(data / "save.txt");
        captionBefore = readAll(caption);
        EXPECT_FALSE(captionBefore.empty());
    };
    s.steps[901] = [](std::vector<InputEvent>& out) { tap(out, centre(services().overlay().watchButton(0))); };  // WATCH on the first row
    s.everyFrame = [&] {
        if (!services().watching()) return;
        sawReplay = true;
        if (auto* ride = dynamic_cast<lanehop::GameScene*>(engine::Director::get().getRunningScene()))
            watchedScore = ride->score;
        if (s.frame == 1000 && !shots.empty()) look(shots + "/watch.png");
    };
    s.steps[1500] = [&](std::vector<InputEvent>&) {
        EXPECT_FALSE(services().watching()) << "the watch ends with its ride";
        EXPECT_NE(dynamic_cast<lanehop::ScoreScene*>(engine::Director::get().getRunningScene()), nullptr);
        EXPECT_TRUE(services().overlay().boardShown()) << "back where the board was opened";
        EXPECT_EQ(readAll(data / "save.txt"), saveBefore) << "watching never touches the player's save";
        EXPECT_TRUE(readAll(caption) == captionBefore) << "... nor the crash picture of the player's ride";
    };
    s.steps[1501] = [](std::vector<InputEvent>& out) { tap(out, centre(services().overlay().closeButton())); };
    s.steps[1510] = [&](std::vector<InputEvent>&) {
        EXPECT_FALSE(services().overlay().boardShown());
        lanehop::Inapp::getInstance()->shareScreenshot();
        engine::FileWriter::get().flush();  // the picture is written off the main thread; the notice follows
        EXPECT_EQ(services().overlay().noticeTitle(), "SCREENSHOT SAVED");
        if (!shots.empty()) look(shots + "/notice.png");
    };

    desktop::RunOptions options;
    options.headless = true;
    options.autoplay = true;  // the script comes in as the bot's input
    options.frames = 1520;
    options.dataDir = data.path;
    options.program = LANEHOP_BINARY;  // never this test program
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(desktop::runHeadless(options, s.hooks(), out), 0);
    std::fclose(out);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");

    EXPECT_TRUE(sawReplay);
    engine::FileWriter writer;
    desktop::RideBoard board(data.path, writer);
    board.load();
    ASSERT_EQ(board.rows().size(), 1u);
    EXPECT_EQ(watchedScore, board.rows()[0].score) << "the watched ride rode to the board's score";
    size_t pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(files / "pictures")) {
        ++pictures;
        EXPECT_TRUE(readAll(entry.path().string()) == readAll(caption)) << "the crash picture, as it is";
    }
    EXPECT_EQ(pictures, 1u);
}

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readAll(entry.path().string());
    return files;
}

// A watched ride whose end line lies past its crash runs on into its
// results inside WATCH: that new best is the watched ride's, not the
// player's. Nothing in the player's folder changes -- and WATCH plays with
// no usable $TMPDIR too (its folder is made in /tmp then).
TEST(DesktopServices, WatchingWritesNoneOfThePlayersFiles) {
    TempFolder data, files;
    writeAll(data / "save.txt", "DEFAULT = false\nKEY_MONEY = 100\n");
    setenv("XDG_CACHE_HOME", (files / "cache").c_str(), 1);
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string tmpdirBefore = tmpdir ? tmpdir : "";
    setenv("TMPDIR", (files / "no-such-folder").c_str(), 1);

    Scripted s;
    std::map<std::string, std::string> before;
    bool sawReplay = false, sawResults = false;
    s.steps[70] = [](std::vector<InputEvent>& out) { tap(out, {320, 180}); };  // the ride crashes on its own
    s.steps[900] = [&](std::vector<InputEvent>&) {
        ASSERT_EQ(services().board().rows().size(), 1u);
        // The row's replay runs 20 s past its crash.
        engine::FileWriter::get().flush();  // the row's replay is on the disk
        const std::string replayPath = services().board().path(services().board().rows()[0].replayFile);
        desktop::Replay replay;
        std::string error;
        ASSERT_TRUE(desktop::readReplay(replayPath, replay, error)) << error;
        replay.endFrame += 1200;
        ASSERT_TRUE(desktop::saveReplay(replayPath, replay, error)) << error;
        lanehop::Inapp::getInstance()->showLeaderboard();
        before = filesIn(data.path);
    };
    s.steps[901] = [](std::vector<InputEvent>& out) { tap(out, centre(services().overlay().watchButton(0))); };  // WATCH
    s.everyFrame = [&] {
        if (!services().watching()) return;
        sawReplay = true;
        if (dynamic_cast<lanehop::ScoreScene*>(engine::Director::get().getRunningScene())) sawResults = true;
    };
    desktop::RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.frames = 2300;
    options.dataDir = data.path;
    options.program = LANEHOP_BINARY;
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(desktop::runHeadless(options, s.hooks(), out), 0);
    std::fclose(out);
    unsetenv("XDG_CACHE_HOME");
    if (tmpdir) setenv("TMPDIR", tmpdirBefore.c_str(), 1);
    else unsetenv("TMPDIR");

    EXPECT_TRUE(sawReplay) << "WATCH played without a usable $TMPDIR";
    EXPECT_TRUE(sawResults) << "the watched ride ran on into its results";
    EXPECT_FALSE(std::filesystem::exists(files / "no-such-folder"));
    const auto after = filesIn(data.path);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name << " is gone";
        EXPECT_TRUE(found->second == bytes) << name << " was changed by the watched ride";
    }
}

// Esc closes the board and ends a replay; with neither open it is left to
// the window (which pauses).
TEST(DesktopServices, EscapeClosesTheBoardAndEndsAReplay) {
    TempFolder data, files;
    writeAll(data / "save.txt", "DEFAULT = false\n");
    setenv("XDG_CACHE_HOME", (files / "cache").c_str(), 1);
    Scripted s;
    std::vector<bool> answers;
    s.steps[70] = [](std::vector<InputEvent>& out) { tap(out, {320, 180}); };
    s.steps[900] = [&](std::vector<InputEvent>&) {
        answers.push_back(services().escape());  // nothing open
        lanehop::Inapp::getInstance()->showLeaderboard();
        answers.push_back(services().escape());
        answers.push_back(services().overlay().boardShown());
        lanehop::Inapp::getInstance()->showLeaderboard();
    };
    s.steps[901] = [](std::vector<InputEvent>& out) { tap(out, centre(services().overlay().watchButton(0))); };
    s.steps[960] = [&](std::vector<InputEvent>&) {
        answers.push_back(services().watching());
        answers.push_back(services().escape());
        answers.push_back(services().watching());
        answers.push_back(services().overlay().boardShown());
    };
    s.steps[970] = [&](std::vector<InputEvent>&) {
        answers.push_back(dynamic_cast<lanehop::ScoreScene*>(engine::Director::get().getRunningScene()) != nullptr);
    };
    desktop::RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.frames = 980;
    options.dataDir = data.path;
    options.program = LANEHOP_BINARY;
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(desktop::runHeadless(options, s.hooks(), out), 0);
    std::fclose(out);
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false, true, true, false, true, true}));
}

// SHARE VIDEO from the results: the bar while the child works (the game's
// frames go on), then the notice and the file in the videos folder; or
// CANCEL on the bar, and nothing is left.
TEST(DesktopServices, ShareVideoShowsItsProgressAndEndsWithANotice) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "made");
        TempFolder data, files, config;
        writeAll(data / "save.txt", "DEFAULT = false\n");
        std::filesystem::create_directories(files / "videos");
        writeAll(config / "user-dirs.dirs", "XDG_VIDEOS_DIR=\"" + files / "videos" + "\"\n");
        setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
        setenv("XDG_CACHE_HOME", (files / "cache").c_str(), 1);
        const std::string shots = std::getenv("LANEHOP_LOOK") ? std::getenv("LANEHOP_LOOK") : "";

        Scripted s;
        bool barSeen = false;
        std::string notice, detail;
        s.steps[70] = [](std::vector<InputEvent>& out) { tap(out, {320, 180}); };
        s.steps[900] = [&](std::vector<InputEvent>&) {
            lanehop::Inapp::getInstance()->shareVideo();
            EXPECT_TRUE(services().video().working());
        };
        if (cancel) s.steps[930] = [](std::vector<InputEvent>& out) { tap(out, centre(services().overlay().cancelButton())); };
        s.everyFrame = [&] {
            if (s.frame < 901 || !notice.empty()) return;
            if (services().overlay().progressShown()) {
                if (!barSeen && !shots.empty()) look(shots + "/progress.png");
                barSeen = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the child's time, not the game's
            } else {
                notice = services().overlay().noticeTitle();
                detail = services().overlay().noticeDetail();
            }
        };
        desktop::RunOptions options;
        options.headless = true;
        options.autoplay = true;
        options.frames = 30000;  // logic-only frames are quick; the wait is the sleep while the bar shows
        options.dataDir = data.path;
        options.program = LANEHOP_BINARY;  // never this test program
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(desktop::runHeadless(options, s.hooks(), out), 0);
        std::fclose(out);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CACHE_HOME");

        EXPECT_TRUE(barSeen);
        std::vector<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(files / "videos")) made.push_back(entry.path().string());
        if (cancel) {
            EXPECT_EQ(notice, "VIDEO CANCELLED");
            EXPECT_TRUE(made.empty()) << made.front();
        } else {
            EXPECT_EQ(notice, "VIDEO SAVED");
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0].substr(made[0].size() - 4), ".mp4");
            const std::string name = std::filesystem::path(made[0]).filename().string();
            EXPECT_EQ(detail, "Saved to videos: " + name) << "the folder's name and the file's, not the whole path";
            EXPECT_GT(std::filesystem::file_size(made[0]), 10000u);
        }
    }
}

}  // namespace
