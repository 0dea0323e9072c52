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

#include "backend/headless/recording_audio_device.h"
#include "backend/headless/sdl_context.h"
#include "engine/audio/audio_device.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runner/application.h"
#include "engine/runner/director.h"

namespace engine {
namespace {

constexpr Size kDefaultFrame(640, 1136);

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string executableFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, size_t(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

std::string makeTemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lanehop-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        logError("headless", "cannot make a temporary data folder from \"%s\"", pattern.c_str());
        return "";
    }
    return pattern;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void removeFolder(const std::string& dir) {
    if (!dir.empty()) nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

Size designSize() {
    View* view = Director::get().getOpenGLView();
    return view ? view->getDesignResolutionSize() : kDefaultFrame;
}

}  // namespace

// Places relative to the binary come first, so an install under any prefix
// (bin/ beside share/) and a build tree (package/ beside the binary) each use
// their own package; the folders fixed at build time serve binaries that have
// neither, such as the test programs.
std::string assetsDirFor(const std::string& executableFolder) {
    size_t slash = executableFolder.rfind('/');
    std::string parent = slash == std::string::npos ? "." : executableFolder.substr(0, slash);
    const std::string candidates[] = {
        executableFolder + "/package",
        parent + "/share/lanehop/package",
#ifdef LANEHOP_BUILD_PACKAGE_DIR
        LANEHOP_BUILD_PACKAGE_DIR,
#endif
#ifdef LANEHOP_INSTALL_PACKAGE_DIR
        LANEHOP_INSTALL_PACKAGE_DIR,
#endif
    };
    for (const std::string& candidate : candidates)
        if (isFolder(candidate)) return candidate;
    return candidates[0];
}

std::string defaultAssetsDir() {
    if (const char* fromEnv = std::getenv("LANEHOP_ASSETS"); fromEnv && *fromEnv) return fromEnv;
    return assetsDirFor(executableFolder());
}

struct HeadlessRunner::Impl {
    struct QueuedTouch {
        enum Phase { Began, Moved, Ended } phase;
        Vec2 at;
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
    std::unique_ptr<Renderer> renderer;
    Size frameSize;
    RecordingAudioDevice* audio = nullptr;  // owned by the engine once installed
    std::unique_ptr<Application> app;
    std::deque<QueuedTouch> touches;
    std::vector<uint8_t> pixels;
    int pixelsWide = 0, pixelsHigh = 0;

    void makeSurface(Size frame);
    void destroySurface();
    void matchViewFrame();
    void deliverTouches();
    bool drawNow();
};

// A hidden offscreen window with a GL renderer, or a plain surface with
// SDL's software renderer.
void HeadlessRunner::Impl::makeSurface(Size frame) {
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
    renderer = std::make_unique<Renderer>(sdl, designSize());
    Director::get().setRenderer(renderer.get());
}

void HeadlessRunner::Impl::destroySurface() {
    Director::get().setRenderer(nullptr);
    renderer.reset();  // every texture lets go of its GPU copy first
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    sdl = nullptr, window = nullptr, surface = nullptr;
}

// The app's view names the frame size; the drawing surface follows it.
void HeadlessRunner::Impl::matchViewFrame() {
    if (View* view = Director::get().getOpenGLView()) {
        Size frame = view->getFrameSize();
        if (frame.width >= 1 && frame.height >= 1 && !(frame == frameSize)) makeSurface(frame);
    }
    if (renderer) renderer->setDesignSize(designSize());
}

void HeadlessRunner::Impl::deliverTouches() {
    EventDispatcher& dispatcher = Director::get().getEventDispatcher();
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
    return renderer && Director::get().drawFrame();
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
    FileUtils::get().setWritablePath(s.dataDir);
    FileUtils::get().setAssetsPath(s.options.assetsDir.empty() ? defaultAssetsDir() : s.options.assetsDir);

    s.audio = new RecordingAudioDevice();
    setAudioDevice(s.audio);

    s.sdlStarted = startSDLVideo(true);
    if (!Director::get().getOpenGLView()) {
        // A view of the default size, so scenes built without an app have a
        // visible size; the app's own view replaces it at launch.
        View* view = View::createWithRect("Lanehop", Rect(0, 0, kDefaultFrame.width, kDefaultFrame.height));
        view->setDesignResolutionSize(kDefaultFrame.width, kDefaultFrame.height, ResolutionPolicy::ExactFit);
        Director::get().setOpenGLView(view);
    }
    if (s.sdlStarted) s.makeSurface(Director::get().getOpenGLView()->getFrameSize());
}

HeadlessRunner::~HeadlessRunner() {
    Impl& s = *impl_;
    Director::get().reset();
    s.app.reset();
    s.destroySurface();
    if (s.sdlStarted) stopSDLVideo();
    setAudioDevice(nullptr);  // also forgets the players' ids
    if (s.ownsDataDir) removeFolder(s.dataDir);
}

void HeadlessRunner::launch(const std::function<Application*()>& makeApp) {
    Impl& s = *impl_;
    s.app.reset(makeApp());
    if (!s.app) return;
    s.app->initGLContextAttrs();
    s.app->applicationDidFinishLaunching();
    s.matchViewFrame();
}

void HeadlessRunner::step(int frames) {
    Impl& s = *impl_;
    Director& director = Director::get();
    for (int i = 0; i < frames; ++i) {
        ++frame_;
        double dt = director.getAnimationInterval();
        audioDevice().advance(dt);
        if (!director.isAnimating()) continue;
        s.deliverTouches();
        s.matchViewFrame();
        // Runs the queued SDL commands, so a long run of drawn frames keeps
        // no backlog (nothing is presented: there is no screen).
        if (director.mainLoop(dt, s.options.drawEveryFrame) && s.sdl) SDL_RenderFlush(s.sdl);
    }
}

void HeadlessRunner::stepSeconds(double seconds) {
    double interval = Director::get().getAnimationInterval();
    step(interval > 0 ? int(std::lround(seconds / interval)) : 0);
}

void HeadlessRunner::touchBegan(Vec2 at, int id) { impl_->touches.push_back({Impl::QueuedTouch::Began, at, id, 0}); }
void HeadlessRunner::touchMoved(Vec2 at, int id) { impl_->touches.push_back({Impl::QueuedTouch::Moved, at, id, 0}); }
void HeadlessRunner::touchEnded(Vec2 at, int id) { impl_->touches.push_back({Impl::QueuedTouch::Ended, at, id, 0}); }

void HeadlessRunner::tap(Vec2 at, int id) {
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

Color4B HeadlessRunner::pixelAt(Vec2 designPoint) {
    Impl& s = *impl_;
    if (!readPixels(s.pixels, s.pixelsWide, s.pixelsHigh)) return {};
    int x = int(std::floor(designPoint.x));
    int y = s.pixelsHigh - 1 - int(std::floor(designPoint.y));  // rows run from the top
    if (x < 0 || y < 0 || x >= s.pixelsWide || y >= s.pixelsHigh) return {};
    const uint8_t* p = &s.pixels[(size_t(y) * s.pixelsWide + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool HeadlessRunner::saveScreenshot(const std::string& path) {
    return impl_->drawNow() && impl_->renderer->savePNG(path);
}

RecordingAudioDevice& HeadlessRunner::audio() { return *impl_->audio; }

const std::string& HeadlessRunner::dataDir() const { return impl_->dataDir; }

bool HeadlessRunner::usingGL() const { return rendererUsesGL(impl_->sdl); }

}  // namespace engine
