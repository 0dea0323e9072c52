// HeadlessRunner: the headless host -- the whole engine without a window,
// on a virtual clock of exactly one animation interval (1/60 s) a frame,
// driving the engine's Runner through the host interface
// (engine/runner/host_callbacks.h). For tests, benchmarks, replays and
// screenshots.
//
// It draws through SDL's offscreen video driver with the default accelerated
// renderer (OpenGL through EGL on Mesa), or SDL's software renderer when no GL
// can be had. A frame is drawn only when a capture or a screenshot asks for
// it, unless drawEveryFrame is set, so logic runs at full speed.
//
// Sounds go to the recording audio device (see recording_audio_device.h),
// which finishes them on the same virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/types.h"
#include "engine/input/input_event.h"

namespace engine {
class Application;
class Renderer;
class Runner;
}

namespace backend {

class RecordingAudioDevice;

class HeadlessRunner {
public:
    struct Options {
        std::string assetsDir;     // empty: the baked package (defaultAssetsDir)
        std::string dataDir;       // writable folder; empty: a new temporary folder
        bool drawEveryFrame = false;
        bool softwareRenderer = false;  // skip GL
        std::string statsLog;           // one line of FrameStats a frame into this file
        // The drawing's size in pixels (the design scaled to it); empty:
        // the view's frame size, as a window of that size would draw.
        engine::Size outputSize;
    };

    explicit HeadlessRunner(Options options);
    HeadlessRunner();
    ~HeadlessRunner();  // resets the director, closes SDL, removes a temporary data folder

    // Creates the application through the factory (the native entry), calls
    // its context attributes and launch callbacks. False when the stats log
    // cannot be written.
    bool launch(const std::function<engine::Application*()>& makeApp);

    // Runs n frames (nothing runs while the frame loop is stopped, but the
    // clock still advances).
    void step(int frames = 1);
    void stepSeconds(double seconds);  // rounded to whole frames
    uint64_t frame() const { return frame_; }

    // Touches in design points (origin bottom-left, y up), delivered at the
    // start of the next frame, in the order given.
    void touchBegan(engine::Vec2 at, int id = 0);
    void touchMoved(engine::Vec2 at, int id = 0);
    void touchEnded(engine::Vec2 at, int id = 0);
    // began, then ended on the next frame.
    void tap(engine::Vec2 at, int id = 0);

    // A key press, delivered at the start of the next frame.
    void pressKey(engine::Key key);

    // The app going to the background and coming back.
    void enterBackground();
    void enterForeground();

    // Draws the current state now (without advancing) and leaves it in the
    // renderer (see renderer()) for the caller to read.
    bool draw();
    // The renderer that draws, while there is one.
    engine::Renderer* renderer();
    // Draws the current state now (without advancing) and reads it.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    engine::Color4B pixelAt(engine::Vec2 designPoint);
    bool saveScreenshot(const std::string& path);

    RecordingAudioDevice& audio();
    // The engine's side of the host interface that this host drives: a
    // program hooks in before and after each frame there.
    engine::Runner& runner();
    const std::string& dataDir() const;
    bool usingGL() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint64_t frame_ = 0;
};

}  // namespace backend
