// WindowRunner: set-up, the real-time frame loop, pausing and shutdown of
// the windowed game. Input translation is in window_input.cpp, the paused
// picture in pause_overlay.cpp.
#include "backend/sdl/window_runner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "backend/common/draw_surface.h"
#include "backend/common/host_start.h"
#include "backend/common/sdl_context.h"
#include "backend/sdl/pause_overlay.h"
#include "backend/sdl/pause_rules.h"
#include "backend/sdl/stats_overlay.h"
#include "backend/sdl/window_input.h"
#include "backend/sdl/window_view.h"
#include "engine/audio/audio_device.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/application.h"
#include "engine/runner/director.h"
#include "engine/runner/runner.h"

namespace backend {
namespace {

constexpr const char* kWindowTitle = "Lanehop";

// Video drivers that show nothing to anybody: no display to play on.
bool isInvisibleDriver(const char* driver) {
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// The frame scaled down (never up) to fit the usable part of the screen,
// aspect kept, leaving room for the window's title bar.
void fitToScreen(engine::Size frame, int& width, int& height) {
    SDL_Rect usable{0, 0, int(frame.width), int(frame.height)};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const float titleBarRoom = 0.92f;
    float scale = std::min({1.0f, usable.w / frame.width, usable.h * titleBarRoom / frame.height});
    width = std::max(1, int(std::lround(frame.width * scale)));
    height = std::max(1, int(std::lround(frame.height * scale)));
}

void applyContextAttributes(const engine::GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencil);
}

}  // namespace

struct WindowRunner::Impl {
    Options options;
    std::string error;
    bool sdlOpen = false;
    engine::Runner runner;
    SDL_Window* window = nullptr;
    DrawSurface surface{runner.engine().director()};  // goes before the engine
    std::unique_ptr<WindowInput> input = std::make_unique<WindowInput>();  // closes its pads before SDL goes
    PauseOverlay overlay;
    PauseRules pause;
    StatsOverlay statsOverlay;
    std::vector<engine::InputEvent> pending;  // live input for the next frame
    bool quit = false;
    bool stopped = false;  // the app was sent to the background (either reason)
    engine::Rect viewArea;  // where the game's view lies on the renderer's output
    bool holdInput = false, holdEveryFrame = false;  // see WindowRunner::holdInput
    bool held = false;  // the last turn was held

    engine::Director& director() { return runner.engine().director(); }
    bool makeWindow(engine::Size frame);
    void showWindow();
    void setWindowIcon();
    void handle(const SDL_Event& event);
    void noteInput(const SDL_Event& event);
    void onWindowEvent(const SDL_WindowEvent& event);
    void updateStopped();
    void toggleFullscreen();
    void frameResized();
    void present();
    void drawStill();
    void shutdown();
};

WindowRunner::WindowRunner(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

WindowRunner::~WindowRunner() { impl_->shutdown(); }

const std::string& WindowRunner::error() const { return impl_->error; }

bool WindowRunner::open() {
    Impl& s = *impl_;
    // One source per touch: no mouse events from fingers, no touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!startSDLVideo(false)) {
        s.error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    s.sdlOpen = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) engine::logInfo("window", "no gamepads: %s", SDL_GetError());
    // A touch screen's player is told to tap from the first pause on.
    if (SDL_GetNumTouchDevices() > 0) s.pause = PauseRules(PauseRules::Input::Touch);
    if (isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        s.error = std::string("no display to open a window on (SDL video driver '") + SDL_GetCurrentVideoDriver() +
                  "')";
        return false;
    }
    return true;
}

bool WindowRunner::launch(const std::function<engine::Application*()>& makeApp) {
    Impl& s = *impl_;
    HostStart start(s.runner);
    start.folders(s.options.assetsDir, s.options.dataDir);
    // The atlas pages decode on worker threads while the window and its
    // drawing driver load (the first frame waits for them).
    s.runner.engine().textures().decodeAtlasPagesAhead();
    start.sound(s.options.makeAudioDevice());

    s.runner.setDrawEveryFrame(true);
    s.runner.setReadyBeforeFirstFrame(true);
    // Real time: a crash's picture is compressed off the main thread.
    s.director().setCapturesInBackground(true);
    s.runner.setPresent([&s] {
        if (s.director().isDisplayStats()) s.statsOverlay.draw(*s.surface.renderer(), s.runner.stats().last());
        s.present();
    });
    start.app(makeApp);
    engine::GLContextAttrs attrs = s.runner.engine().contextAttrs;
    if (s.options.colorOnlySurface) attrs.depth = attrs.stencil = 0;
    applyContextAttributes(attrs);
    // A hidden window first: the app names and sizes its view at launch.
    if (!s.makeWindow(engine::Size(640, 1136))) return false;
    if (!start.launch()) {
        s.error = "the game did not launch";
        return false;
    }
    s.showWindow();
    // A window's first picture costs the driver its buffers (about 5 ms on
    // llvmpipe): a black one now, before the first frame, shows the same.
    SDL_RenderPresent(s.surface.sdl());
    if (s.options.stats) s.director().setDisplayStats(true);
    if (!s.options.statsLog.empty() && !s.runner.stats().openLog(s.options.statsLog)) {
        s.error = "cannot write the stats log " + s.options.statsLog;
        return false;
    }
    return true;
}

bool WindowRunner::Impl::makeWindow(engine::Size frame) {
    window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(frame.width),
                              int(frame.height), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    return surface.makeOnWindow(window, frame, error);
}

// Sizes the window after the view the app made, and shows it. The window
// keeps the game's own title; the view's name is the app's business.
void WindowRunner::Impl::showWindow() {
    engine::View* view = director().getOpenGLView();
    engine::Size frame = view ? view->getFrameSize() : engine::Size(640, 1136);
    if (!options.sizedByPage) setWindowIcon();  // a page has icons of its own
    if (view) surface.renderer()->setDesignSize(view->getDesignResolutionSize());
    if (!options.sizedByPage) {
        int width = options.width, height = options.height;
        if (width <= 0 || height <= 0) fitToScreen(frame, width, height);
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    if (options.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window);
    frameResized();
}

// The package's icon.png, also the menu entry's icon; the window goes
// without one when it is missing.
void WindowRunner::Impl::setWindowIcon() {
    std::string path = runner.engine().files().fullPathForFilename("icon.png");
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        engine::logInfo("window", "no window icon (%s)", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The platform makes the game's view on the renderer's output (see
// window_view.h): the view's frame is its size, the renderer draws there,
// and touches map through it.
void WindowRunner::Impl::frameResized() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(surface.sdl(), &w, &h) != 0) SDL_GetWindowSize(window, &w, &h);
    engine::View* view = director().getOpenGLView();
    viewArea = placeView(w, h, view ? view->getDesignResolutionSize() : engine::Size(640, 1136));
    surface.renderer()->setViewArea(viewArea);
    input->setViewArea(viewArea, engine::Size(float(w), float(h)));
    if (view) view->setFrameSize(viewArea.size);
}

// The picture drawn, and the window around the view, on the screen.
void WindowRunner::Impl::present() {
    drawSurround(surface.sdl(), viewArea);
    SDL_RenderPresent(surface.sdl());
}

// The host's loop: SDL's events, then the frames due on the real clock,
// then a sleep until the next one is due.
uint64_t WindowRunner::run(const engine::Runner::Hooks& hooks) {
    Impl& s = *impl_;
    setHooks(hooks);
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    auto now = [ticksPerSecond] { return double(SDL_GetPerformanceCounter()) / ticksPerSecond; };
    while (turn(now())) {
        if (!s.director().isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        double wait = s.runner.nextFrameAt() - now();
        if (wait > 0) SDL_Delay(Uint32(std::max(0.0, wait * 1000.0 - 0.5)));
    }
    s.director().finishCaptures();  // the last frame's screenshots are on disk and reported
    return s.runner.framesRun();
}

void WindowRunner::setHooks(const engine::Runner::Hooks& hooks) { impl_->runner.setHooks(hooks); }

uint64_t WindowRunner::framesRun() const { return impl_->runner.framesRun(); }

bool WindowRunner::turn(double now) {
    Impl& s = *impl_;
    SDL_Event event;
    while (SDL_PollEvent(&event)) s.handle(event);
    if (s.quit || s.runner.finished()) return false;
    if (!s.director().isAnimating()) {
        s.pending.clear();  // nothing plays while paused
        s.runner.frame(now);  // runs nothing; the clock starts again from here
        return true;
    }
    s.held = s.holdInput && (s.holdEveryFrame || !s.pending.empty());
    if (s.held) {
        s.runner.restartClock();
        return true;
    }
    if (now < s.runner.nextFrameAt()) return true;
    for (const engine::InputEvent& e : s.pending) s.runner.event(e);
    s.pending.clear();
    s.runner.frame(now);
    return !s.runner.finished();
}

void WindowRunner::holdInput(bool on, bool everyFrame) {
    impl_->holdInput = on;
    impl_->holdEveryFrame = everyFrame;
    if (!on) impl_->held = false;
}

bool WindowRunner::holding() const { return impl_->held; }

void WindowRunner::Impl::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit = true;
        return;
    case SDL_WINDOWEVENT:
        onWindowEvent(event.window);
        return;
    default:
        break;
    }
    if (options.eventTaken && options.eventTaken(event)) return;
    if (event.type == SDL_MOUSEWHEEL) {
        // SDL adds up a touchpad's small turns into whole notches.
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches != 0 && options.wheelTurned) options.wheelTurned(-notches);
        return;
    }
    engine::View* view = director().getOpenGLView();
    if (!view) return;
    const size_t before = pending.size();
    const WindowInput::Command command = input->translate(event, *view, window, pending);
    noteInput(event);
    // The pause panel's own touches never reach the game; its tap goes on.
    const bool wasPaused = pause.pausedByPlayer();
    pending.erase(std::remove_if(pending.begin() + std::ptrdiff_t(before), pending.end(),
                                 [this](const engine::InputEvent& e) { return pause.takes(e); }),
                  pending.end());
    if (wasPaused != pause.pausedByPlayer()) updateStopped();
    switch (command) {
    case WindowInput::Command::Escape:
        if (!pause.pausedByPlayer() && options.escapeTaken && options.escapeTaken()) break;
        [[fallthrough]];
    case WindowInput::Command::TogglePause:
        pause.togglePlayerPause(event.type == SDL_CONTROLLERBUTTONDOWN ? PauseRules::Input::Pad : PauseRules::Input::Keys);
        updateStopped();
        break;
    case WindowInput::Command::ToggleFullscreen:
        toggleFullscreen();
        break;
    case WindowInput::Command::ToggleStats:
        director().setDisplayStats(!director().isDisplayStats());
        break;
    case WindowInput::Command::None:
        break;
    }
}

// How the player points, for the pause panel's words.
void WindowRunner::Impl::noteInput(const SDL_Event& event) {
    if (event.type == SDL_FINGERDOWN && event.tfinger.touchId != SDL_MOUSE_TOUCHID)
        pause.notePointer(PauseRules::Input::Touch);
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.which != SDL_TOUCH_MOUSEID)
        pause.notePointer(PauseRules::Input::Keys);
}

void WindowRunner::Impl::onWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_HIDDEN:
        pause.setAway(true);
        updateStopped();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_SHOWN:
        pause.setAway(false);
        updateStopped();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        frameResized();
        if (stopped) drawStill();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        if (stopped) drawStill();
        break;
    default:
        break;
    }
}

// The app goes to the background when paused for either reason, and comes
// back only when neither holds any more.
void WindowRunner::Impl::updateStopped() {
    bool shouldStop = pause.stopped();
    if (shouldStop != stopped) {
        stopped = shouldStop;
        if (stopped) runner.background();
        else runner.foreground();
    }
    if (stopped) drawStill();
}

void WindowRunner::Impl::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    frameResized();
}

// The frozen frame, redrawn while no frame runs (after a resize or when the
// window is uncovered); dimmed under the pause panel when the player paused.
void WindowRunner::Impl::drawStill() {
    overlay.draw(director(), *surface.renderer(), pause.panelShown(), pause.hint());
    present();
}

void WindowRunner::Impl::shutdown() {
    overlay.reset();  // its nodes go before the engine
    runner.quit();
    runner.engine().setAudioDevice(nullptr);
    input.reset();
    surface.destroy();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (sdlOpen) stopSDLVideo();
    sdlOpen = false;
}

}  // namespace backend
