// HeadlessRunner: SDL's offscreen video driver, a virtual clock of one
// animation interval a frame, recorded sound and scripted touches.
//
// A frame here: the audio clock advances by the interval, the touches queued
// since the last frame go to the dispatcher, then the director runs its frame
// (drawing only when told to draw every frame or when a capture waits).
// While the frame loop is stopped the clock still advances but nothing else
// runs; queued touches wait for the loop to start again.
#include "backend/headless/headless_runner.h"

#include <SDL.h>
#include <ftw.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <sys/stat.h>

#include "backend/common/package_search.h"
#include "backend/headless/recording_audio_device.h"
#include "backend/common/sdl_context.h"
#include "engine/audio/audio_device.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runner/application.h"
#include "engine/runner/director.h"

namespace backend {
namespace {

constexpr engine::Size kDefaultFrame(640, 1136);

std::string makeTemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lanehop-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        engine::logError("headless", "cannot make a temporary data folder from \"%s\"", pattern.c_str());
        return "";
    }
    return pattern;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void removeFolder(const std::string& dir) {
    if (!dir.empty()) nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

engine::Size designSize() {
    engine::View* view = engine::Director::get().getOpenGLView();
    return view ? view->getDesignResolutionSize() : kDefaultFrame;
}

}  // namespace

struct HeadlessRunner::Impl {
    struct QueuedTouch {
        enum Phase { Began, Moved, Ended } phase;
        engine::Vec2 at;
        int id;
        int framesToWait;  // after the touch before it
    };

    Options options;
    std::string dataDir;
    bool ownsDataDir = false;
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the software renderer's target
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    engine::Size frameSize;
    RecordingAudioDevice* audio = nullptr;  // owned by the engine once installed
    std::unique_ptr<engine::Application> app;
    std::deque<QueuedTouch> touches;
    std::vector<uint8_t> pixels;
    int pixelsWide = 0, pixelsHigh = 0;

    void makeSurface(engine::Size frame);
    void destroySurface();
    void matchViewFrame();
    void deliverTouches();
    bool drawNow();
};

// A hidden offscreen window with a GL renderer, or a plain surface with
// SDL's software renderer.
void HeadlessRunner::Impl::makeSurface(engine::Size frame) {
    destroySurface();
    frameSize = frame;
    int w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
    if (!options.softwareRenderer) {
        window = SDL_CreateWindow("Lanehop", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (window) sdl = createAcceleratedRenderer(window);
    }
    if (!sdl) {
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) sdl = createSurfaceRenderer(surface);
    }
    if (!sdl) return;
    renderer = std::make_unique<engine::Renderer>(sdl, designSize());
    engine::Director::get().setRenderer(renderer.get());
}

void HeadlessRunner::Impl::destroySurface() {
    engine::Director::get().setRenderer(nullptr);
    renderer.reset();  // every texture lets go of its GPU copy first
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    sdl = nullptr, window = nullptr, surface = nullptr;
}

// The app's view names the frame size; the drawing surface follows it.
void HeadlessRunner::Impl::matchViewFrame() {
    if (engine::View* view = engine::Director::get().getOpenGLView()) {
        engine::Size frame = view->getFrameSize();
        if (frame.width >= 1 && frame.height >= 1 && !(frame == frameSize)) makeSurface(frame);
    }
    if (renderer) renderer->setDesignSize(designSize());
}

void HeadlessRunner::Impl::deliverTouches() {
    engine::EventDispatcher& dispatcher = engine::Director::get().getEventDispatcher();
    while (!touches.empty()) {
        QueuedTouch& next = touches.front();
        if (next.framesToWait > 0) {
            --next.framesToWait;
            return;
        }
        QueuedTouch touch = next;
        touches.pop_front();
        switch (touch.phase) {
            case QueuedTouch::Began: dispatcher.touchBegan(touch.id, touch.at); break;
            case QueuedTouch::Moved: dispatcher.touchMoved(touch.id, touch.at); break;
            case QueuedTouch::Ended: dispatcher.touchEnded(touch.id, touch.at); break;
        }
    }
}

bool HeadlessRunner::Impl::drawNow() {
    matchViewFrame();
    return renderer && engine::Director::get().drawFrame();
}

HeadlessRunner::HeadlessRunner() : HeadlessRunner(Options{}) {}

HeadlessRunner::HeadlessRunner(Options options) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.options = std::move(options);
    s.dataDir = s.options.dataDir;
    if (s.dataDir.empty()) {
        s.dataDir = makeTemporaryFolder();
        s.ownsDataDir = !s.dataDir.empty();
    }
    engine::FileUtils::get().setWritablePath(s.dataDir);
    engine::FileUtils::get().setAssetsPath(s.options.assetsDir.empty() ? defaultAssetsDir() : s.options.assetsDir);

    s.audio = new RecordingAudioDevice();
    engine::setAudioDevice(s.audio);

    s.sdlStarted = startSDLVideo(true);
    if (!engine::Director::get().getOpenGLView()) {
        // A view of the default size, so scenes built without an app have a
        // visible size; the app's own view replaces it at launch.
        engine::View* view = engine::View::createWithRect("Lanehop", engine::Rect(0, 0, kDefaultFrame.width, kDefaultFrame.height));
        view->setDesignResolutionSize(kDefaultFrame.width, kDefaultFrame.height, engine::ResolutionPolicy::ExactFit);
        engine::Director::get().setOpenGLView(view);
    }
    if (s.sdlStarted) s.makeSurface(engine::Director::get().getOpenGLView()->getFrameSize());
}

HeadlessRunner::~HeadlessRunner() {
    Impl& s = *impl_;
    engine::Director::get().reset();
    s.app.reset();
    s.destroySurface();
    if (s.sdlStarted) stopSDLVideo();
    engine::setAudioDevice(nullptr);  // also forgets the players' ids
    if (s.ownsDataDir) removeFolder(s.dataDir);
}

void HeadlessRunner::launch(const std::function<engine::Application*()>& makeApp) {
    Impl& s = *impl_;
    s.app.reset(makeApp());
    if (!s.app) return;
    s.app->initGLContextAttrs();
    s.app->applicationDidFinishLaunching();
    s.matchViewFrame();
}

void HeadlessRunner::step(int frames) {
    Impl& s = *impl_;
    engine::Director& director = engine::Director::get();
    for (int i = 0; i < frames; ++i) {
        ++frame_;
        double dt = director.getAnimationInterval();
        engine::audioDevice().advance(dt);
        if (!director.isAnimating()) continue;
        s.deliverTouches();
        s.matchViewFrame();
        // Runs the queued SDL commands, so a long run of drawn frames keeps
        // no backlog (nothing is presented: there is no screen).
        if (director.mainLoop(dt, s.options.drawEveryFrame) && s.sdl) SDL_RenderFlush(s.sdl);
    }
}

void HeadlessRunner::stepSeconds(double seconds) {
    double interval = engine::Director::get().getAnimationInterval();
    step(interval > 0 ? int(std::lround(seconds / interval)) : 0);
}

void HeadlessRunner::touchBegan(engine::Vec2 at, int id) { impl_->touches.push_back({Impl::QueuedTouch::Began, at, id, 0}); }
void HeadlessRunner::touchMoved(engine::Vec2 at, int id) { impl_->touches.push_back({Impl::QueuedTouch::Moved, at, id, 0}); }
void HeadlessRunner::touchEnded(engine::Vec2 at, int id) { impl_->touches.push_back({Impl::QueuedTouch::Ended, at, id, 0}); }

void HeadlessRunner::tap(engine::Vec2 at, int id) {
    impl_->touches.push_back({Impl::QueuedTouch::Began, at, id, 0});
    impl_->touches.push_back({Impl::QueuedTouch::Ended, at, id, 1});
}

void HeadlessRunner::enterBackground() {
    if (impl_->app) impl_->app->applicationDidEnterBackground();
}

void HeadlessRunner::enterForeground() {
    if (impl_->app) impl_->app->applicationWillEnterForeground();
}

bool HeadlessRunner::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return impl_->drawNow() && impl_->renderer->readPixels(rgba, width, height);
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
    return impl_->drawNow() && impl_->renderer->savePNG(path);
}

RecordingAudioDevice& HeadlessRunner::audio() { return *impl_->audio; }

const std::string& HeadlessRunner::dataDir() const { return impl_->dataDir; }

bool HeadlessRunner::usingGL() const { return rendererUsesGL(impl_->sdl); }

}  // namespace backend
