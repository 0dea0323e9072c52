// Runner: the app's lifecycle and the fixed-step clock (see runner.h).
#include "engine/runner/runner.h"

#include "engine/base/assert.h"
#include "engine/files/file_writer.h"
#include "engine/render/draw_warmup.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/director.h"

namespace engine {
namespace {

constexpr double kGiveUpAfter = 0.25;  // seconds behind: start the clock again
// Clock readings within this of a frame's time count as on time, so a host
// that passes nextFrameAt() back gets exactly one frame.
constexpr double kOnTime = 1e-9;

}  // namespace

Runner::~Runner() { quit(); }

void Runner::prepare() {
    if (app_ || !makeApp_) return;
    app_.reset(makeApp_());
    if (app_) app_->initGLContextAttrs();
}

bool Runner::init() {
    // The package's pages decode side by side while the app starts.
    TextureCache& textures = engine_.textures();
    textures.decodeAtlasPagesAhead();
    prepare();
    Renderer* renderer = engine_.director().getRenderer();
    const bool readyAhead = readyBeforeFirstFrame_ && renderer;
    if (readyAhead) {
        warmUpDrawing(renderer->sdl());  // while the pages decode
        // The first screen is made of pages too: its pictures are not read
        // from their own files first, and nothing is sent to the GPU twice.
        textures.finishDecodingAhead();
    }
    const bool launched = !app_ || app_->applicationDidFinishLaunching();
    if (readyAhead) textures.uploadPages(renderer->sdl());
    return launched;
}

void Runner::frame(double now) {
    Director& director = engine_.director();
    if (!started_ || !director.isAnimating()) {
        started_ = true;
        next_ = now;
        if (!director.isAnimating()) return;
    }
    const double interval = director.getAnimationInterval();
    while (!finished_ && director.isAnimating() && now + kOnTime >= next_) {
        bool behind = now - next_ > interval;
        if (now - next_ > kGiveUpAfter) next_ = now;
        next_ += interval;
        runFrame(drawEveryFrame_ && !behind);
    }
}

void Runner::runFrame(bool draw) {
    Director& director = engine_.director();
    uint64_t frame = ++frames_;
    stats_.beginFrame();
    if (hooks_.beforeFrame) hooks_.beforeFrame(frame);
    bool drew = director.mainLoop(director.getAnimationInterval(), draw);
    RenderStats drawn;
    if (drew && director.getRenderer()) drawn = director.getRenderer()->stats();
    if (drew && present_) present_();
    if (hooks_.afterFrame && !hooks_.afterFrame(frame)) finished_ = true;
    stats_.endFrame(frame, drew ? &drawn : nullptr);
}

void Runner::event(const InputEvent& event) {
    InputQueue& input = engine_.director().getInputQueue();
    input.push(input.nextFrame(), event);
}

// Hosts call these on a change only; the app is sent each once per pause.
void Runner::background() {
    ENGINE_ASSERT(!inBackground_, LogId::UnbalancedPause, "background: the app is in the background already");
    inBackground_ = true;
    if (app_) app_->applicationDidEnterBackground();
    // An app in the background may be ended without another word.
    engine_.fileWriter().flush();
}

void Runner::foreground() {
    ENGINE_ASSERT(inBackground_, LogId::UnbalancedPause, "foreground: the app was not in the background");
    inBackground_ = false;
    if (app_) app_->applicationWillEnterForeground();
}

// The scenes go before the app, as they came after it. Hosts call it
// before they close the surface the scenes' textures live on.
void Runner::quit() {
    if (quit_) return;
    quit_ = finished_ = true;
    engine_.director().reset();
    app_.reset();
    engine_.fileWriter().flush();  // everything asked is on the disk before the program ends
}

}  // namespace engine
