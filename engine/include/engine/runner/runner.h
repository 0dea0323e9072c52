// Runner: the engine's side of the host interface. It makes the application
// through the native entry, runs its lifecycle callbacks, and turns the
// host's clock into whole frames of one animation interval each, so every
// frame advances the game by exactly that much wherever it runs: a replay
// recorded in the window plays back the same on the headless host's
// virtual clock.
//
// frame(now) runs every frame that is due by `now` (normally one). Behind
// (a slow frame, a stall), the frames all run but those more than a frame
// late are not drawn; after a stall of more than 0.25 s the clock starts
// again from now rather than racing through it. While the frame loop is
// stopped no frame runs, and each call restarts the clock from its `now`.
//
// The runner owns the game's Engine (engine.h): made with the runner, it is
// the current engine until the runner goes.
//
// The program around the game (the desktop session) hooks in before and
// after each frame: before, to add the frame's input (the bot) and book its
// screenshots; after, to watch the rides and say when the session is over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/runner/application.h"
#include "engine/context/engine.h"
#include "engine/runner/frame_stats.h"
#include "engine/runner/host_callbacks.h"

namespace engine {

class Runner : public HostCallbacks {
public:
    using AppFactory = std::function<Application*()>;
    struct Hooks {
        std::function<void(uint64_t frame)> beforeFrame;  // frames count from 1
        std::function<bool(uint64_t frame)> afterFrame;   // false: the session is over
    };

    Runner() = default;
    ~Runner() override;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The native entry; without one the runner runs frames of whatever
    // scene is set (tests that build a scene by hand).
    void setAppFactory(AppFactory makeApp) { makeApp_ = std::move(makeApp); }
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // Called after each drawn frame (the host shows or flushes it; it may
    // draw the statistics display first, which the frame's counts leave out).
    void setPresent(std::function<void()> present) { present_ = std::move(present); }
    // Draw every frame (a window), or only when a capture asks (headless).
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    // Everything a frame would otherwise wait for the first time it draws is
    // done in init(), before the first frame: the atlas pages decoded (init
    // waits for those decoding ahead) and sent to the GPU, and the drawing
    // states' shaders compiled (draw_warmup.h). For a host that draws every
    // frame in real time (a window); headless runs draw too little to gain.
    void setReadyBeforeFirstFrame(bool on) { readyBeforeFirstFrame_ = on; }

    // Makes the app and lets it name its drawing-surface attributes
    // (Application::getGLContextAttrs), for a host that needs them before
    // it makes its surface. init() does it when the host has not.
    void prepare();
    Application* app() const { return app_.get(); }
    Engine& engine() { return engine_; }

    bool init() override;
    void frame(double now) override;
    void event(const InputEvent& event) override;
    void background() override;
    void foreground() override;
    void quit() override;

    // The hooks said the session is over (or quit() was called).
    bool finished() const { return finished_; }
    // The host clock time at which the next frame is due.
    double nextFrameAt() const { return next_; }
    // The frames were held (as in the background): the next frame() starts
    // the clock again from its time, with no frames to catch up.
    void restartClock() { started_ = false; }
    uint64_t framesRun() const { return frames_; }
    // Every frame's times and counts (see frame_stats.h), and its log.
    FrameStats& stats() { return stats_; }

private:
    void runFrame(bool draw);

    Engine engine_;  // first: everything below may reach it
    AppFactory makeApp_;
    std::unique_ptr<Application> app_;
    Hooks hooks_;
    std::function<void()> present_;
    bool drawEveryFrame_ = false;
    bool readyBeforeFirstFrame_ = false;
    bool started_ = false;   // the clock has its first reading
    bool finished_ = false;
    bool quit_ = false;
    bool inBackground_ = false;
    double next_ = 0;
    uint64_t frames_ = 0;
    FrameStats stats_;
};

}  // namespace engine
