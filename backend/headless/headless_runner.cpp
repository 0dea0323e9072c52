// HeadlessRunner: SDL's offscreen video driver, a virtual clock of one
// animation interval a frame, recorded sound and scripted touches.
//
// The headless host: its loop is step(). A frame here: the audio clock
// advances by the interval, the drawing surface follows the view, then the
// engine's Runner gets the virtual time the next frame is due and runs it
// (drawing only when told to draw every frame or when a capture waits).
// Scripted touches go into the engine's input queue. While the frame loop
// is stopped the clock still advances but nothing else runs; queued
// touches wait for the loop to start again.
#include "backend/headless/headless_runner.h"

#include <SDL.h>

#include <cmath>

#include "backend/common/draw_surface.h"
#include "backend/common/host_start.h"
#include "backend/common/scratch_folder.h"
#include "backend/common/sdl_context.h"
#include "backend/headless/recording_audio_device.h"
#include "engine/audio/audio_device.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runner/application.h"
#include "engine/runner/director.h"
#include "engine/runner/runner.h"

namespace backend {
namespace {

constexpr engine::Size kDefaultFrame(640, 1136);

engine::Size designSize(const engine::Director& director) {
    engine::View* view = director.getOpenGLView();
    return view ? view->getDesignResolutionSize() : kDefaultFrame;
}

}  // namespace

struct HeadlessRunner::Impl {
    Options options;
    std::string dataDir;
    ScratchFolder scratch;  // the data folder when none is given
    bool sdlStarted = false;
    engine::Size frameSize;
    RecordingAudioDevice* audio = nullptr;  // owned by the engine
    engine::Runner runner;
    DrawSurface surface{runner.engine().director()};  // goes before the engine
    // Scripted touches go one after another: each waits for the frame of
    // the one before it (a tap's end one frame after its start).
    uint64_t lastTouchFrame = 0;
    std::vector<uint8_t> pixels;
    int pixelsWide = 0, pixelsHigh = 0;

    engine::Director& director() { return runner.engine().director(); }
    void makeSurface(engine::Size frame);
    void matchViewFrame();
    void queueTouch(engine::InputEvent::Kind kind, engine::Vec2 at, int id, int framesAfterLast);
    bool drawNow();
};

// A hidden offscreen window with a GL renderer, or a plain surface with
// SDL's software renderer.
void HeadlessRunner::Impl::makeSurface(engine::Size frame) {
    frameSize = frame;
    surface.makeOffscreen(frame, designSize(director()), options.softwareRenderer);
}

// The app's view names the frame size; the drawing surface follows it,
// unless the options name a size of their own.
void HeadlessRunner::Impl::matchViewFrame() {
    if (engine::View* view = director().getOpenGLView()) {
        engine::Size frame = view->getFrameSize();
        if (options.outputSize.width >= 1 && options.outputSize.height >= 1) frame = options.outputSize;
        if (frame.width >= 1 && frame.height >= 1 && !(frame == frameSize)) makeSurface(frame);
    }
    if (surface.renderer()) surface.renderer()->setDesignSize(designSize(director()));
}

void HeadlessRunner::Impl::queueTouch(engine::InputEvent::Kind kind, engine::Vec2 at, int id, int framesAfterLast) {
    engine::InputQueue& input = director().getInputQueue();
    lastTouchFrame = std::max(input.nextFrame(), lastTouchFrame) + uint64_t(framesAfterLast);
    input.push(lastTouchFrame, engine::InputEvent::touch(kind, id, at));
}

bool HeadlessRunner::Impl::drawNow() {
    matchViewFrame();
    return surface.renderer() && director().drawFrame();
}

HeadlessRunner::HeadlessRunner() : HeadlessRunner(Options{}) {}

HeadlessRunner::HeadlessRunner(Options options) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.options = std::move(options);
    s.dataDir = s.options.dataDir;
    if (s.dataDir.empty()) {
        std::string error;
        if (s.scratch.make("lanehop", error)) s.dataDir = s.scratch.path();
        else engine::logError("headless", "%s", error.c_str());
    }

    // The start's first half; the app comes at launch(), so that tests can
    // build scenes without one.
    auto audio = std::make_unique<RecordingAudioDevice>();
    s.audio = audio.get();
    HostStart(s.runner).folders(s.options.assetsDir, s.dataDir).sound(std::move(audio));
    s.runner.engine().files().setCachePath("");  // beside the save, unless the program chooses a cache folder

    s.sdlStarted = startSDLVideo(true);
    engine::Director& director = s.director();
    if (!director.getOpenGLView()) {
        // A view of the default size, so scenes built without an app have a
        // visible size; the app's own view replaces it at launch.
        engine::View* view = engine::View::createWithRect("Lanehop", engine::Rect(0, 0, kDefaultFrame.width, kDefaultFrame.height));
        view->setDesignResolutionSize(kDefaultFrame.width, kDefaultFrame.height, engine::ResolutionPolicy::ExactFit);
        director.setOpenGLView(view);
    }
    if (s.sdlStarted) {
        const engine::Size& own = s.options.outputSize;
        s.makeSurface(own.width >= 1 && own.height >= 1 ? own : director.getOpenGLView()->getFrameSize());
    }
    // Runs the queued SDL commands after a drawn frame, so a long run of
    // drawn frames keeps no backlog (nothing is presented: there is no screen).
    s.runner.setPresent([&s] {
        if (s.surface.sdl()) SDL_RenderFlush(s.surface.sdl());
    });
    s.runner.setDrawEveryFrame(s.options.drawEveryFrame);
}

HeadlessRunner::~HeadlessRunner() {
    Impl& s = *impl_;
    s.runner.quit();
    s.director().reset();  // scenes built without an app
    s.surface.destroy();
    if (s.sdlStarted) stopSDLVideo();
    s.runner.engine().setAudioDevice(nullptr);  // also forgets the players' ids
    s.scratch.remove();
}

bool HeadlessRunner::launch(const std::function<engine::Application*()>& makeApp) {
    Impl& s = *impl_;
    if (!s.options.statsLog.empty() && !s.runner.stats().openLog(s.options.statsLog)) return false;
    HostStart(s.runner).app(makeApp).launch();  // the surface is there already
    s.matchViewFrame();
    return true;
}

void HeadlessRunner::step(int frames) {
    Impl& s = *impl_;
    engine::Director& director = s.director();
    for (int i = 0; i < frames; ++i) {
        ++frame_;
        s.runner.engine().audioDevice().advance(director.getAnimationInterval());
        if (director.isAnimating()) s.matchViewFrame();
        // The virtual clock: exactly the time the next frame is due.
        s.runner.frame(s.runner.nextFrameAt());
    }
}

void HeadlessRunner::stepSeconds(double seconds) {
    double interval = impl_->director().getAnimationInterval();
    step(interval > 0 ? int(std::lround(seconds / interval)) : 0);
}

using Kind = engine::InputEvent::Kind;

void HeadlessRunner::touchBegan(engine::Vec2 at, int id) { impl_->queueTouch(Kind::TouchBegan, at, id, 0); }
void HeadlessRunner::touchMoved(engine::Vec2 at, int id) { impl_->queueTouch(Kind::TouchMoved, at, id, 0); }
void HeadlessRunner::touchEnded(engine::Vec2 at, int id) { impl_->queueTouch(Kind::TouchEnded, at, id, 0); }

void HeadlessRunner::tap(engine::Vec2 at, int id) {
    impl_->queueTouch(Kind::TouchBegan, at, id, 0);
    impl_->queueTouch(Kind::TouchEnded, at, id, 1);
}

void HeadlessRunner::pressKey(engine::Key key) { impl_->runner.event(engine::InputEvent::keyPress(key)); }

void HeadlessRunner::enterBackground() { impl_->runner.background(); }

void HeadlessRunner::enterForeground() { impl_->runner.foreground(); }

engine::Runner& HeadlessRunner::runner() { return impl_->runner; }

bool HeadlessRunner::draw() { return impl_->drawNow(); }

engine::Renderer* HeadlessRunner::renderer() { return impl_->surface.renderer(); }

bool HeadlessRunner::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return impl_->drawNow() && impl_->surface.renderer()->readPixels(rgba, width, height);
}

engine::Color4B HeadlessRunner::pixelAt(engine::Vec2 designPoint) {
    Impl& s = *impl_;
    if (!readPixels(s.pixels, s.pixelsWide, s.pixelsHigh)) return {};
    int x = int(std::floor(designPoint.x));
    int y = s.pixelsHigh - 1 - int(std::floor(designPoint.y));  // rows run from the top
    if (x < 0 || y < 0 || x >= s.pixelsWide || y >= s.pixelsHigh) return {};
    const uint8_t* p = &s.pixels[(size_t(y) * s.pixelsWide + x) * 4];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

bool HeadlessRunner::saveScreenshot(const std::string& path) {
    return impl_->drawNow() && impl_->surface.renderer()->savePNG(path);
}

RecordingAudioDevice& HeadlessRunner::audio() { return *impl_->audio; }

const std::string& HeadlessRunner::dataDir() const { return impl_->dataDir; }

bool HeadlessRunner::usingGL() const { return rendererUsesGL(impl_->surface.sdl()); }

}  // namespace backend
