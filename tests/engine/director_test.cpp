// The scene runner: scene fades, per-frame steps, the frame loop switch and
// captures without a renderer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/input_queue.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/director.h"
#include "engine/context/engine.h"
#include "engine/runner/view.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/sprite.h"
#include "tests/support/picture_files.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

class DirectorTest : public ::testing::Test {
protected:
    Engine engine_;  // this test's own context; its scenes go with it
    void SetUp() override {
        director().setOpenGLView(View::createWithRect("test", Rect(0, 0, 320, 568)));
        director().getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::ExactFit);
    }
    static Director& director() { return Director::get(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director().mainLoop(kFrame, false);
    }
};

// A scene that says when it is destroyed.
struct ProbeScene : Scene {
    explicit ProbeScene(bool* destroyed) : destroyed_(destroyed) {}
    ~ProbeScene() override { *destroyed_ = true; }
    bool* destroyed_;
};

// A node whose per-frame step runs a function.
struct StepNode : Node {
    std::function<void()> onStep;
    void update(float) override {
        if (onStep) onStep();
    }
};

}  // namespace

TEST_F(DirectorTest, ViewMapsFramePixelsToDesignPointsByExactFit) {
    View* view = director().getOpenGLView();
    EXPECT_EQ(director().getVisibleSize(), Size(640, 1136));
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.5f);
    view->setFrameSize({640, 568});  // a wider window: each axis on its own
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    Vec2 p = view->frameToDesign(320, 0);
    EXPECT_FLOAT_EQ(p.x, 320);
    EXPECT_FLOAT_EQ(p.y, 1136);
    EXPECT_EQ(view->frameToDesign(0, 568), Vec2(0, 0));
}

TEST_F(DirectorTest, FadeReplacesTheSceneAfterItsDurationAndDropsTouches) {
    bool oldGone = false;
    ProbeScene* oldScene = new ProbeScene(&oldGone);
    Scene* newScene = Scene::create();
    director().runWithScene(oldScene);
    int touches = 0;
    for (Scene* s : {static_cast<Scene*>(oldScene), newScene}) {
        EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, s);
    }
    int oldSteps = 0;
    oldScene->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kFrame), CallFunc::create([&] { ++oldSteps; }))));

    director().replaceScene(newScene, 1.0);
    EXPECT_TRUE(director().isInTransition());
    frames(59);
    director().getEventDispatcher().touchBegan(0, {100, 100});
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(director().getRunningScene(), oldScene);
    EXPECT_GT(oldSteps, 50);  // the old scene keeps running during the fade
    frames(1);
    EXPECT_EQ(director().getRunningScene(), newScene);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(oldGone);  // released at the start of a later frame
    frames(1);
    EXPECT_TRUE(oldGone);
    director().getEventDispatcher().touchBegan(1, {100, 100});
    EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, ReplaceDuringAFadeStartsFromTheIncomingScene) {
    Scene* a = Scene::create();
    Scene* b = Scene::create();
    Scene* c = Scene::create();
    director().runWithScene(a);
    director().replaceScene(b, 1.0);
    frames(10);
    director().replaceScene(c, 0.5);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(director().getIncomingScene(), c);
    frames(30);
    EXPECT_EQ(director().getRunningScene(), c);
}

TEST_F(DirectorTest, StepsRunInSchedulingOrderAndMayChangeTheList) {
    std::vector<std::string> calls;
    RefPtr<StepNode> a(new StepNode), b(new StepNode), c(new StepNode), d(new StepNode);
    a->onStep = [&] { calls.push_back("a"); };
    b->onStep = [&] {
        calls.push_back("b");
        c->unscheduleUpdate();  // not stepped again, not even this frame
        d->scheduleUpdate();    // from the next frame, after a
    };
    c->onStep = [&] { calls.push_back("c"); };
    d->onStep = [&] { calls.push_back("d"); };
    c->scheduleUpdate();
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->scheduleUpdate();  // twice is once
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a"}));
    calls.clear();
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "d"}));
}

TEST_F(DirectorTest, StepMayRemoveItsOwnNode) {
    RefPtr<Scene> scene(Scene::create());
    StepNode* n = new StepNode;
    scene->addChild(n);
    int calls = 0;
    n->onStep = [&] {
        ++calls;
        n->removeFromParent();
    };
    n->scheduleUpdate();
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_F(DirectorTest, StoppedFrameLoopRunsNothing) {
    RefPtr<StepNode> n(new StepNode);
    int steps = 0;
    n->onStep = [&] { ++steps; };
    n->scheduleUpdate();
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    frames(10);
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(director().getTotalFrames(), 10u);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    director().startAnimation();
    frames(50);
    EXPECT_EQ(steps, 60);
    EXPECT_EQ(n->getPositionX(), 60);
}

TEST_F(DirectorTest, CaptureWithoutARendererReportsFailure) {
    std::vector<std::string> results;
    director().captureScreen("/tmp/never.png", [&](bool ok, const std::string& path) {
        results.push_back(std::string(ok ? "ok " : "failed ") + path);
    });
    EXPECT_TRUE(director().wantsDraw());
    frames(1);
    EXPECT_EQ(results, (std::vector<std::string>{"failed /tmp/never.png"}));
    EXPECT_FALSE(director().wantsDraw());
}

TEST_F(DirectorTest, ResetDropsEverything) {
    director().runWithScene(Scene::create());
    RefPtr<StepNode> n(new StepNode);
    n->scheduleUpdate();
    n->runAction(MoveBy::create(1, {60, 0}));
    director().stopAnimation();
    director().reset();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getOpenGLView(), nullptr);
    EXPECT_EQ(director().getActionManager().size(), 0u);
    EXPECT_TRUE(director().isAnimating());
    int steps = 0;
    n->onStep = [&] { ++steps; };
    n->scheduleUpdate();  // may be scheduled again
    frames(1);
    EXPECT_EQ(steps, 1);
}

namespace {

// The director drawing through SDL's software renderer on a 20 x 20 surface.
class DirectorDrawTest : public ::testing::Test {
protected:
    Engine engine_;  // this test's own context; its scenes go with it
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<Renderer>(sdl_, Size(20, 20));
        Director::get().setRenderer(renderer_.get());
        Director::get().setOpenGLView(View::createWithRect("draw", Rect(0, 0, 20, 20)));
    }
    void TearDown() override {
        Director::get().reset();
        Director::get().setRenderer(nullptr);
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(target_);
    }
    static Scene* filled(Color4B colour) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(colour, 20, 20));
        return scene;
    }
    // Runs n frames and reads the colours of the middle and of two opposite
    // corners of the last one.
    std::vector<Color4B> spotsAfter(int n) {
        for (int i = 0; i < n; ++i) Director::get().mainLoop(kFrame, i == n - 1);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->readPixels(rgba, w, h));
        std::vector<Color4B> spots;
        for (auto [x, y] : {std::pair(w / 2, h / 2), std::pair(0, 0), std::pair(w - 1, h - 1)}) {
            const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            spots.emplace_back(p[0], p[1], p[2], p[3]);
        }
        return spots;
    }

    // The middle pixel of a texture drawn 1:1 over the whole surface.
    Color4B pixelOfTexture(Texture* texture) {
        RefPtr<Scene> was(Director::get().getRunningScene());
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 20, 20)));
        sprite->setPosition(Vec2(10, 10));
        scene->addChild(sprite);
        Director::get().runWithScene(scene);
        Color4B middle = spotsAfter(1)[0];
        Director::get().runWithScene(was.get());
        return middle;
    }

private:
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace

// The black over the fade covers everything the renderer draws, also when
// the view's design size says otherwise or there is no view at all.
TEST_F(DirectorDrawTest, FadeDarkensTheOldSceneThenLightensTheNewOne) {
    struct Setting {
        const char* name;
        Size viewDesign;  // (0, 0): no view
    };
    const Setting settings[] = {{"view of the renderer's size", {20, 20}}, {"no view", {0, 0}}, {"smaller view", {10, 5}}};
    struct Case {
        int frames;  // more frames from where the last case ended
        int red, green;
    };
    const Case cases[] = {{15, 128, 0}, {15, 0, 0}, {15, 0, 128}, {15, 0, 255}, {1, 0, 255}};
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        Director::get().reset();
        if (setting.viewDesign.width > 0) {
            Director::get().setOpenGLView(View::createWithRect("draw", Rect(0, 0, 20, 20)));
            Director::get().getOpenGLView()->setDesignResolutionSize(setting.viewDesign.width, setting.viewDesign.height,
                                                                     ResolutionPolicy::ExactFit);
        }
        Director::get().runWithScene(filled(Color4B(255, 0, 0, 255)));
        Director::get().replaceScene(filled(Color4B(0, 255, 0, 255)), 1.0);
        for (const Case& c : cases) {
            std::vector<Color4B> spots = spotsAfter(c.frames);
            for (size_t i = 0; i < spots.size(); ++i) {
                EXPECT_NEAR(spots[i].r, c.red, 3) << "spot " << i << " after " << c.frames;
                EXPECT_NEAR(spots[i].g, c.green, 3) << "spot " << i << " after " << c.frames;
            }
        }
    }
}

TEST_F(DirectorDrawTest, CaptureWritesThePictureOfTheFrameJustDrawn) {
    std::string path = ::testing::TempDir() + "capture_test.png";
    std::remove(path.c_str());
    Scene* scene = filled(Color4B(0, 0, 255, 255));
    Director::get().runWithScene(scene);
    std::vector<std::string> results;
    // Asked for during a frame's step, as the ride does at a crash, and the
    // colour changed after the request but before the drawing.
    RefPtr<StepNode> crash(new StepNode);
    crash->onStep = [&] {
        Director::get().captureScreen(path, [&](bool ok, const std::string& p) {
            results.push_back(std::string(ok ? "ok " : "failed ") + p);
        });
        static_cast<Node*>(scene->getChildren()[0].get())->setColor(Color3B(255, 255, 0));
        crash->unscheduleUpdate();
    };
    crash->scheduleUpdate();
    EXPECT_TRUE(Director::get().mainLoop(kFrame, false));  // draws because a capture waits
    ASSERT_EQ(results, (std::vector<std::string>{"ok " + path}));
    SDL_Surface* saved = IMG_Load(path.c_str());
    ASSERT_NE(saved, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 20);
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + 10 * rgba->pitch + 10 * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(saved);
    EXPECT_FALSE(Director::get().mainLoop(kFrame, false));  // nothing waits any more
}

namespace {

// A node that logs its name when it is drawn and when its step runs.
struct LoggingNode : Node {
    LoggingNode(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void draw(Renderer&, const Affine&) override { log_.push_back(name_ + ":draw"); }
    void update(float) override { log_.push_back(name_ + ":step"); }
    std::vector<std::string>& log_;
    std::string name_;
};

}  // namespace

// The frame order of director.h, in one frame: input, audio notifications,
// actions (timed callbacks among them), per-frame steps, drawing, captures.
TEST_F(DirectorDrawTest, OneFrameRunsInputAudioActionsStepsDrawingAndCapturesInThatOrder) {
    std::vector<std::string> log;
    RefPtr<Scene> scene(Scene::create());
    Director::get().runWithScene(scene.get());
    auto* node = new LoggingNode(log, "node");
    scene->addChild(node);
    node->scheduleUpdate();
    node->runAction(CallFunc::create([&log] { log.push_back("action"); }));
    EventListenerTouchOneByOne* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&log](Touch*, Event*) {
        log.push_back("input");
        return false;
    };
    Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, scene.get());
    InputQueue& input = Director::get().getInputQueue();
    input.push(input.nextFrame(), InputEvent::touch(InputEvent::Kind::TouchBegan, 0, {1, 1}));
    int sound = AudioEngine::play2d("any.wav");  // the silent device ends it at the next drain
    AudioEngine::setFinishCallback(sound, [&log](int, const std::string&) { log.push_back("audio"); });
    Director::get().captureScreen("/dev/null", [&log](bool, const std::string&) { log.push_back("capture"); });

    Director::get().mainLoop(kFrame, true);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "audio", "action", "node:step", "node:draw", "capture"}));
}

// Children draw around their parent: negative z before it, the rest after
// it, equal z in the order they were added; a changed z sorts again.
TEST_F(DirectorDrawTest, ChildrenDrawAroundTheirParentByZThenByArrival) {
    std::vector<std::string> log;
    RefPtr<Scene> scene(Scene::create());
    Director::get().runWithScene(scene.get());
    auto* parent = new LoggingNode(log, "parent");
    scene->addChild(parent);
    struct Child { const char* name; int z; };
    const Child children[] = {{"b0", 0}, {"under2", -2}, {"over3", 3}, {"under1a", -1}, {"b0later", 0}, {"under1b", -1}};
    std::vector<LoggingNode*> made;
    for (const Child& c : children) {
        made.push_back(new LoggingNode(log, c.name));
        parent->addChild(made.back(), c.z);
    }
    auto drawOrder = [&] {
        log.clear();
        Director::get().drawFrame();
        std::vector<std::string> names;
        for (const std::string& line : log) names.push_back(line.substr(0, line.find(':')));
        return names;
    };
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"under2", "under1a", "under1b", "parent", "b0", "b0later", "over3"}));
    made[0]->setLocalZOrder(5);  // b0 moves to the front
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"under2", "under1a", "under1b", "parent", "b0later", "over3", "b0"}));
}

// In the background (the window), the picture is written off the main
// thread: its callback comes in a later frame's first steps (or when the host
// waits at the end), and a screen that shows the capture next gets the
// captured pixels from the texture cache, even after dropping the picture,
// without decoding the file.
TEST_F(DirectorDrawTest, CaptureInTheBackgroundCallsBackLaterAndKeepsThePicture) {
    std::string path = ::testing::TempDir() + "capture_background_test.png";
    std::remove(path.c_str());
    Director::get().runWithScene(filled(Color4B(0, 255, 0, 255)));
    Director::get().setCapturesInBackground(true);
    std::vector<std::string> results;
    auto note = [&](bool ok, const std::string& p) { results.push_back(std::string(ok ? "ok " : "failed ") + p); };
    Director::get().captureScreen(path, note);
    EXPECT_TRUE(Director::get().mainLoop(kFrame, false));
    EXPECT_TRUE(results.empty());  // never within the frame that drew it
    for (int i = 0; i < 600 && results.empty(); ++i) {
        SDL_Delay(1);
        Director::get().mainLoop(kFrame, false);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"ok " + path}));

    TextureCache::get().removeTextureForKey(path);
    Texture* shown = TextureCache::get().addImage(path);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isPlaceholder());
    EXPECT_EQ(shown->getContentSize(), Size(20, 20));
    EXPECT_TRUE(shown->isOpaque());
    TextureCache::get().removeTextureForKey(path);
    EXPECT_EQ(TextureCache::get().addImage(path), shown);  // the kept pixels, not a new decode
    EXPECT_EQ(testing_pictures::pixelOfFile(path, 10, 10), Color4B(0, 255, 0, 255));

    // The next capture to the same path (the next ride's crash) is what the
    // next load shows, drawn before or not (the kept texture takes the new
    // pixels in place while only the cache holds it); a texture a screen
    // still shows keeps its own pixels.
    EXPECT_EQ(pixelOfTexture(shown), Color4B(0, 255, 0, 255));
    static_cast<Node*>(Director::get().getRunningScene()->getChildren()[0].get())->setColor(Color3B(255, 0, 0));
    auto captureAndWait = [&] {
        results.clear();
        Director::get().captureScreen(path, note);
        Director::get().mainLoop(kFrame, false);
        Director::get().finishCaptures();
        EXPECT_EQ(results, (std::vector<std::string>{"ok " + path}));
    };
    captureAndWait();
    TextureCache::get().removeTextureForKey(path);
    shown = TextureCache::get().addImage(path);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pixelOfTexture(shown), Color4B(255, 0, 0, 255));
    RefPtr<Texture> onScreen(shown);
    static_cast<Node*>(Director::get().getRunningScene()->getChildren()[0].get())->setColor(Color3B(0, 0, 255));
    captureAndWait();
    Texture* next = TextureCache::get().addImage(path);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, shown);
    EXPECT_EQ(pixelOfTexture(next), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixelOfTexture(shown), Color4B(255, 0, 0, 255));
    onScreen = nullptr;
    Director::get().runWithScene(filled(Color4B(0, 255, 0, 255)));

    // One more, waited for by the host at the end of its run.
    Director::get().captureScreen("/no/such/folder/x.png", note);
    Director::get().mainLoop(kFrame, false);
    testing_pictures::LogCapture log;
    Director::get().finishCaptures();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(log.count(LogId::PictureNotWritten), 1);
    EXPECT_EQ(results[1], "failed /no/such/folder/x.png");
    TextureCache::get().removeAllTextures();
}
