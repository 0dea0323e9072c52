// The headless runner: virtual clock, queued touches, screen capture, the
// software fallback, runners one after another, and a demo screenshot.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/common/package_search.h"
#include "backend/headless/headless_runner.h"
#include "backend/headless/recording_audio_device.h"
#include "engine/audio/audio_device.h"
#include "engine/files/file_utils.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/picture_files.h"

using namespace backend;

using namespace engine;
using testing_pictures::TempFolder;

namespace {

// Fully opaque, so a pixel that nothing else covers reads back as exactly this value in the checks
// below.
const Color4B kBackground(40, 60, 90, 255);
// An absolute path, so the labels of the demo scene depend on this font being installed on the
// machine.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// False for a path that does not exist and also for one that names a plain file, so a true result
// means a real folder.
bool folderExists(const std::string& dir) {
    struct stat info;
    return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A running scene with a full-screen colour layer; returns the layer.
LayerColor* runColourScene(Color4B colour) {
    // Director::get() is the current engine's, so a runner has to be alive before this is called.
    Scene* scene = Scene::create();
    LayerColor* layer = LayerColor::create(colour);
    scene->addChild(layer);
    Director::get().runWithScene(scene);
    // The pointer is borrowed: the layer hangs in the running scene, and callers use it only while
    // that scene is in place.
    return layer;
}

TEST(HeadlessTest, CaptureWritesThePictureOfTheFrameJustDrawn) {
    HeadlessRunner runner;
    LayerColor* layer = runColourScene(Color4B(10, 200, 30, 255));
    LayerColor* mark = LayerColor::create(Color4B(250, 250, 0, 255), 40, 40);
    // The mark covers x 100 to 140 and y 1000 to 1040, so the samples at (120, 1020) below fall in
    // its middle.
    mark->setPosition(100, 1000);  // near the top-left corner of the screen
    layer->addChild(mark);
    runner.step(1);

    std::vector<std::pair<bool, std::string>> calls;
    std::string first = runner.dataDir() + "/first.png", second = runner.dataDir() + "/second.png";
    // The callback holds calls by reference and runs in a later step, so calls has to outlive that
    // step.
    captureScreen([&](bool ok, const std::string& path) { calls.emplace_back(ok, path); }, first);
    EXPECT_TRUE(calls.empty());  // written as the last step of the next drawn frame
    runner.step(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].first);
    EXPECT_EQ(calls[0].second, first);

    // Changed only after the first capture has reported back, so first.png must keep the green
    // while second.png shows the red.
    layer->setColor(Color3B(200, 20, 20));
    captureScreen([&](bool ok, const std::string& path) { calls.emplace_back(ok, path); }, second);
    runner.step(1);
    ASSERT_EQ(calls.size(), 2u);

    EXPECT_EQ(testing_pictures::pixelOfFile(first, 320, 568), Color4B(10, 200, 30, 255));
    // Rows in a picture file count from the top while scene y counts from the bottom: y = 1020 is
    // row 1136 - 1020 = 116.
    EXPECT_EQ(testing_pictures::pixelOfFile(first, 120, 1136 - 1020), Color4B(250, 250, 0, 255));
    EXPECT_EQ(testing_pictures::pixelOfFile(second, 320, 568), Color4B(200, 20, 20, 255));
    // pixelAt takes scene coordinates, so y is not turned over here as it is for the files.
    EXPECT_EQ(runner.pixelAt(Vec2(120, 1020)), Color4B(250, 250, 0, 255));
    EXPECT_EQ(runner.pixelAt(Vec2(5, 5)), Color4B(200, 20, 20, 255));

    // A capture that cannot be written says so.
    captureScreen([&](bool ok, const std::string& path) { calls.emplace_back(ok, path); }, "/no/such/folder/x.png");
    // The failing write happens inside the step, so catching the log from here on is early enough.
    testing_pictures::LogCapture quiet;
    runner.step(1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[2].first);
}

TEST(HeadlessTest, TheClockRunsOneIntervalAFrameAndAStoppedLoopRunsNothing) {
    HeadlessRunner runner;
    runColourScene(kBackground);
    runner.step(3);
    EXPECT_EQ(runner.frame(), 3u);
    EXPECT_EQ(Director::get().getTotalFrames(), 3u);
    Director::get().stopAnimation();
    // 0.5 s at 60 frames a second is 30, so the runner goes from 3 to 33 while the director, being
    // stopped, stays at 3.
    runner.stepSeconds(0.5);  // 30 frames
    EXPECT_EQ(runner.frame(), 33u);
    EXPECT_EQ(Director::get().getTotalFrames(), 3u);
    Director::get().startAnimation();
    runner.step(1);
    EXPECT_EQ(Director::get().getTotalFrames(), 4u);

    // The recording device is installed and follows the same clock.
    testing_pictures::LogCapture quiet;  // the file does not exist
    audioDevice().play("nothing.mp3", false, 1.0f);
    // The play request is recorded even though there is no such file to play.
    ASSERT_EQ(runner.audio().events().size(), 1u);
    // After 3 + 30 + 1 frames the time is 34/60, about 0.567 s: the device counts the stopped
    // frames too, not just the director's 4.
    EXPECT_NEAR(runner.audio().events()[0].time, 34.0 / 60, 1e-9);
}

TEST(HeadlessTest, TouchesArriveAtTheStartOfTheNextFrameInOrder) {
    HeadlessRunner runner;
    Scene* scene = Scene::create();
    Director::get().runWithScene(scene);
    std::vector<std::string> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    // Each entry carries the runner's frame number at the moment of delivery, so one list checks
    // both order and timing. Coordinates are cut to whole numbers to keep the text exact.
    auto record = [&](const char* phase, Touch* t) {
        seen.push_back(std::string(phase) + " " + std::to_string(int(t->getLocation().x)) + "," +
                       std::to_string(int(t->getLocation().y)) + " @" + std::to_string(runner.frame()));
    };
    listener->onTouchBegan = [&](Touch* t, Event*) { record("began", t); return true; };
    listener->onTouchMoved = [&](Touch* t, Event*) { record("moved", t); };
    listener->onTouchEnded = [&](Touch* t, Event*) { record("ended", t); };
    Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    // A tap is spread over two frames, began in frame 1 and ended in frame 2, which is why two
    // steps follow before the next touches are queued.
    runner.tap(Vec2(100, 200));
    EXPECT_TRUE(seen.empty());
    runner.step(2);
    runner.touchBegan(Vec2(10, 20), 1);
    runner.touchMoved(Vec2(30, 40), 1);
    runner.touchEnded(Vec2(50, 60), 1);
    // The three touches queued by hand share one frame: all arrive in frame 3, in the order they
    // were queued.
    runner.step(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200 @1", "ended 100,200 @2", "began 10,20 @3",
                                              "moved 30,40 @3", "ended 50,60 @3"}));
}

// GL and the software fallback draw the same picture.
TEST(HeadlessTest, RunnersOneAfterAnotherDrawTheSameWithAndWithoutGL) {
    // The four colours fill the quarters in reading order: top left, top right, bottom left,
    // bottom right.
    TempFolder pictures{"lanehop-headless"};
    ASSERT_TRUE(testing_pictures::writePicture(pictures.path("quarters.png"), 100, 100,
                                               {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255),
                                                Color4B(0, 0, 255, 255), Color4B(255, 255, 255, 255)}));
    // GL comes round again after the software pass, so a runner of either kind has to start
    // properly after one of the other kind has ended.
    for (bool software : {false, true, false}) {
        HeadlessRunner::Options options;
        options.assetsDir = pictures.dir();
        options.softwareRenderer = software;
        HeadlessRunner runner(options);
        EXPECT_EQ(runner.usingGL(), !software);
        runColourScene(kBackground);
        Sprite* sprite = Sprite::create("quarters.png");
        sprite->setPosition(320, 568);
        // At twice its size the picture covers x 220 to 420 and y 468 to 668. The sample at (270,
        // 618) lies 50 left of and 50 above the centre, in the middle of the red quarter.
        sprite->setScale(2);
        Director::get().getRunningScene()->addChild(sprite);
        // No step has run since the sprite was added, so these colours can only come out if
        // pixelAt brings the picture up to date itself.
        EXPECT_EQ(runner.pixelAt(Vec2(270, 618)), Color4B(255, 0, 0, 255)) << software;    // top-left quarter
        EXPECT_EQ(runner.pixelAt(Vec2(370, 518)), Color4B(255, 255, 255, 255)) << software; // bottom-right
        EXPECT_EQ(runner.pixelAt(Vec2(10, 10)), kBackground) << software;
        // SDL textures belong to the renderer that made them, so the cache is emptied while this
        // round's runner is still alive and the next round loads its own.
        TextureCache::get().removeAllTextures();
    }
}

// The read-back (straight glReadPixels on GL) gives what SDL's own read
// gives, rows from the top and every pixel opaque: a picture whose every
// corner and quarter differs, and half-transparent marks blended in.
TEST(HeadlessTest, TheScreenReadsBackAsSDLReadsItTopDownAndOpaque) {
    for (bool software : {false, true}) {
        SCOPED_TRACE(software ? "software" : "GL");
        HeadlessRunner::Options options;
        options.softwareRenderer = software;
        HeadlessRunner runner(options);
        EXPECT_EQ(runner.usingGL(), !software);
        LayerColor* layer = runColourScene(kBackground);
        // Marks are added in table order and later ones draw over earlier ones. The large
        // half-transparent one covers x 100 to 540 and y 100 to 1036, so it blends over all four
        // quarters yet leaves a border of 100 where the plain colours can be sampled.
        const struct { Color4B colour; float x, y, w, h; } marks[] = {
            {Color4B(250, 10, 20, 255), 0, 0, 320, 568},        // bottom-left quarter
            {Color4B(20, 240, 30, 255), 320, 568, 320, 568},    // top-right quarter
            {Color4B(30, 40, 230, 255), 0, 1126, 10, 10},       // top-left corner
            {Color4B(200, 100, 50, 255), 630, 0, 10, 10},       // bottom-right corner
            {Color4B(255, 255, 0, 128), 100, 100, 440, 936},    // half-transparent over all of them
            {Color4B(10, 200, 200, 60), 300, 500, 40, 300},
        };
        for (const auto& m : marks) {
            LayerColor* mark = LayerColor::create(m.colour, m.w, m.h);
            mark->setOpacity(m.colour.a);
            mark->setPosition(m.x, m.y);
            layer->addChild(mark);
        }
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // This read comes before SDL's because no step has run: SDL only copies what is already in
        // the render target.
        ASSERT_TRUE(runner.readPixels(rgba, w, h));
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 1136);
        std::vector<uint8_t> sdl(rgba.size());
        // A null rectangle means the whole target, and a row takes 640 * 4 = 2560 bytes. RGBA32
        // gives the bytes in the order R, G, B, A on any machine, so the two buffers can be
        // compared byte for byte.
        ASSERT_EQ(SDL_RenderReadPixels(Director::get().getRenderer()->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                       sdl.data(), w * 4),
                  0)
            << SDL_GetError();
        // Every fourth byte from index 3 is an alpha. SDL returns whatever alpha the target holds,
        // while readPixels is expected to give 255, so these are levelled before the comparison.
        for (size_t i = 3; i < sdl.size(); i += 4) sdl[i] = 255;
        EXPECT_TRUE(rgba == sdl);
        auto at = [&](int x, int y) {  // rows from the top
            // Four bytes a pixel, row after row: at(2, 2) starts at byte (2 * 640 + 2) * 4 = 5128.
            const uint8_t* q = &rgba[(size_t(y) * w + x) * 4];
            return Color4B(q[0], q[1], q[2], q[3]);
        };
        // The corner marks are 10 by 10, so a sample 2 pixels in from the edge hits them, and a
        // picture turned upside down or mirrored would show another colour.
        EXPECT_EQ(at(2, 2), Color4B(30, 40, 230, 255));
        EXPECT_EQ(at(637, 1133), Color4B(200, 100, 50, 255));
        EXPECT_EQ(at(50, 1100), Color4B(250, 10, 20, 255));
        EXPECT_EQ(at(600, 50), Color4B(20, 240, 30, 255));
        // Column 600 is right of the half-transparent mark, and the bottom-right quarter has no
        // mark of its own here, so the layer shows through.
        EXPECT_EQ(at(600, 1100), kBackground);
        // And a second read into the same buffer: the same picture.
        const uint8_t* storage = rgba.data();
        ASSERT_TRUE(runner.readPixels(rgba, w, h));
        EXPECT_EQ(rgba.data(), storage) << "a buffer handed in again is read into, not replaced";
        EXPECT_TRUE(rgba == sdl);
    }
}

TEST(HeadlessTest, ATemporaryDataFolderGoesAwayAndAGivenOneStays) {
    std::string temporary;
    {
        HeadlessRunner runner;
        // Copied out, because the path is needed after the runner is gone.
        temporary = runner.dataDir();
        EXPECT_TRUE(folderExists(temporary));
        EXPECT_EQ(FileUtils::get().getWritablePath(), temporary + "/");
    }
    EXPECT_FALSE(folderExists(temporary));

    // Declared outside the inner block, so the folder outlives the runner and its own clean-up
    // cannot be mistaken for the runner's.
    TempFolder given{"lanehop-headless"};
    {
        HeadlessRunner::Options options;
        options.dataDir = given.dir();
        HeadlessRunner runner(options);
        EXPECT_EQ(runner.dataDir(), given.dir());
    }
    EXPECT_TRUE(folderExists(given.dir()));
}

// A binary finds its own package: beside it in a build tree, under
// share/lanehop beside its bin folder when installed under any prefix.
TEST(HeadlessTest, TheBinaryFindsThePackageBesideItOrInItsInstallPrefix) {
    struct Case {
        const char* name;
        std::vector<const char*> folders;  // made under a fresh root
        const char* binary;                // the binary's folder under the root
        const char* found;
    };
    // The last two cases contain both packages and so fix the order of the search: a package
    // beside the binary wins over the one under share/lanehop.
    const Case cases[] = {
        {"installed under a prefix", {"bin", "share/lanehop/package"}, "bin", "share/lanehop/package"},
        {"build tree", {"package", "share/lanehop/package"}, "", "package"},
        {"beside the binary first", {"bin/package", "share/lanehop/package"}, "bin", "bin/package"},
    };
    for (const Case& c : cases) {
        TempFolder root{"lanehop-assets"};
        // Parent folders are made as well, so "bin/package" also creates the bin folder that its
        // case searches from.
        for (const char* folder : c.folders) std::filesystem::create_directories(root.path(folder));
        // A case that names no folder puts the binary in the root itself. With "bin", the
        // installed package is found one level up, in the root's share/lanehop.
        std::string binary = *c.binary ? root.path(c.binary) : root.dir();
        EXPECT_EQ(assetsDirFor(binary), root.path(c.found)) << c.name;
    }

    // Nothing beside a binary: the build tree's package, which the test
    // programs use when LANEHOP_ASSETS is not set.
    TempFolder empty{"lanehop-assets"};
    std::string fallback = assetsDirFor(empty.dir());
    EXPECT_TRUE(folderExists(fallback)) << fallback;
    EXPECT_TRUE(std::filesystem::exists(fallback + "/icon.png")) << fallback;
}

// Rotated, tinted, faded and mirrored sprites, labels and a see-through
// colour layer, saved (headless_demo.png in the test's own folder, never a
// name that other runs on the machine write at the same time) and checked at
// a few points.
TEST(HeadlessTest, DemoSceneScreenshot) {
    TempFolder pictures{"lanehop-headless"};
    const Color4B red(230, 40, 40, 255), yellow(250, 220, 40, 255), blue(40, 90, 230, 255), white(255, 255, 255, 255);
    ASSERT_TRUE(testing_pictures::writePicture(pictures.path("quarters.png"), 100, 100, {red, yellow, blue, white}));
    ASSERT_TRUE(testing_pictures::writeSolidPicture(pictures.path("white.png"), 100, 100, white));
    HeadlessRunner::Options options;
    options.assetsDir = pictures.dir();
    HeadlessRunner runner(options);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    Node* street = Node::create();  // a tilted parent, as the ride's street is
    street->setPosition(320, 568);
    street->setRotation(-50);
    scene->addChild(street);
    // The sprites sit at x = -300, -150, 0, 150 and 300 along the street's own tilted axis, and
    // their turns of 0 to 80 degrees add to the street's -50.
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::create("quarters.png");
        s->setPosition(-300 + 150 * i, 0);
        s->setRotation(20 * i);
        street->addChild(s);
    }
    Sprite* tinted = Sprite::create("white.png");
    tinted->setPosition(160, 250);
    // Tinting multiplies each channel, so white gives the tint itself: 255 * 140 / 255 = 140. That
    // allows an exact comparison below.
    tinted->setColor(Color3B(255, 140, 0));
    scene->addChild(tinted);
    Sprite* faded = Sprite::create("white.png");
    faded->setPosition(480, 250);
    faded->setOpacity(128);
    scene->addChild(faded);
    Sprite* mirrored = Sprite::create("quarters.png");
    mirrored->setPosition(320, 120);
    mirrored->setFlippedX(true);
    scene->addChild(mirrored);
    // No such picture was written to the assets folder, yet create() has to return a usable node,
    // since it is positioned and added like the others.
    Sprite* missing = Sprite::create("not_baked.png");
    missing->setPosition(560, 1000);
    scene->addChild(missing);
    // The band covers y 900 to 1020 and is added before the title, so the title at y = 960 is
    // drawn on top of it.
    LayerColor* band = LayerColor::create(Color4B(255, 255, 255, 60), 640, 120);
    band->setPosition(0, 900);
    scene->addChild(band);
    Label* title = Label::createWithTTF("LANEHOP\nheadless", kFont, 64);
    title->setPosition(320, 960);
    scene->addChild(title);
    Label* score = Label::createWithTTF("Score 42", kFont, 40);
    score->setColor(Color3B(120, 255, 120));
    score->setPosition(320, 820);
    score->setRotation(10);
    scene->addChild(score);
    Director::get().runWithScene(scene);
    runner.step(1);

    std::string path = pictures.path("headless_demo.png");
    ASSERT_TRUE(runner.saveScreenshot(path));
    EXPECT_EQ(testing_pictures::pixelOfFile(path, 5, 1130), kBackground);
    EXPECT_EQ(testing_pictures::pixelOfFile(path, 160, 1136 - 250), Color4B(255, 140, 0, 255));  // tinted white
    Color4B half = testing_pictures::pixelOfFile(path, 480, 1136 - 250);                         // faded white
    // Opacity 128 mixes white and background about evenly: red is 255 * 128/255 + 40 * 127/255,
    // about 148, against an expected 147. The margin of 3 absorbs such rounding.
    EXPECT_NEAR(half.r, (255 + 40) / 2, 3);
    EXPECT_NEAR(half.b, (255 + 90) / 2, 3);
    // The sprite spans x 270 to 370 and y 70 to 170, so (290, 145) is in its top-left quarter.
    // Unmirrored, that point would be red.
    EXPECT_EQ(testing_pictures::pixelOfFile(path, 290, 1136 - 145), yellow);  // mirrored: top-left shows top-right
    EXPECT_TRUE(runner.usingGL());
}

}  // namespace
