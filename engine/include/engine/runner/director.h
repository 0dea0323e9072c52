// Director: the scene runner. Holds the running scene, the view, the input
// queue, the action manager, the touch dispatcher and the list of per-frame
// steps, and runs one frame at a time when the runner asks.
//
// One frame (mainLoop), in this fixed order -- frame-exact tests and replays
// depend on it, and this is the one place it is written down:
//   0. the input queue delivers this frame's input (input_queue.h): touch
//      handlers and key handlers run here, before anything else;
//   1. audio finished notifications are delivered, then the outcomes of
//      the file writer's writes done since (file_writer.h), then the
//      callbacks of screen captures written in the background since;
//   2. scenes replaced earlier are released;
//   3. actions step (ActionManager::update), timed callbacks among them;
//   4. per-frame steps run (Node::update), in the order they were scheduled;
//   5. a scene fade advances; when it ends the new scene becomes the running
//      one and touches are enabled again;
//   6. if drawing: the running scene (and the fade) is drawn, then pending
//      screen captures are read from it; each is kept in the texture cache
//      under its path (a screen that shows it next needs no decoding) and
//      written to its file, either at once with its callback called, or,
//      after setCapturesInBackground(true), kept and handed to a worker
//      thread in the next frame (at the end of its drawing, which the GPU
//      does meanwhile), its callback called in step 1 of a later one.
// While the frame loop is stopped (stopAnimation) no frame runs at all and
// queued input waits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/input_queue.h"
#include "engine/render/picture_writer.h"
#include "engine/runner/view.h"
#include "engine/scene/scene.h"

namespace engine {

class Engine;
class Renderer;

class Director {
public:
    // The current engine's director (engine.h).
    static Director& get();
    ~Director();

    // View and design resolution.
    View* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(View* view);
    Size getVisibleSize() const;  // the design size; (0, 0) without a view

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // Scenes.
    void runWithScene(Scene* scene);
    // Fades the running scene out to black and the new one in, over `fade`
    // seconds in all; touches are ignored meanwhile. Both scenes keep running
    // their actions and steps during the fade; the old one is released with
    // its tree when the fade ends. A replace during a fade ends that fade at
    // once and starts the new one from the scene that was coming in.
    void replaceScene(Scene* scene, double fade);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getIncomingScene() const { return incoming_.get(); }
    bool isInTransition() const { return bool(incoming_); }

    // Frame loop switch (background / foreground).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One frame; see the order above. Returns whether it drew. It also draws
    // when a capture was asked for during this frame.
    bool mainLoop(double dt, bool draw);
    // Step 6 alone: draws what is on screen now and writes pending captures,
    // advancing nothing (screenshots of a paused state). False without a renderer.
    bool drawFrame();
    // A capture is waiting for the next drawn frame.
    bool wantsDraw() const { return !captures_.empty(); }
    uint64_t getTotalFrames() const { return frames_; }

    // Captures the screen into a PNG file as the last step of drawing the
    // current frame; the callback runs right after, on the main thread.
    // The game's own picture leaves the platform's overlay out; a screenshot
    // of what the player sees (withOverlay) keeps it.
    void captureScreen(const std::string& path, CaptureCallback done, bool withOverlay = false);
    // Captures are written on a worker thread (a real-time host: the window).
    void setCapturesInBackground(bool on) { capturesInBackground_ = on; }
    // Waits for the captures still being written and calls their callbacks.
    void finishCaptures();

    // The platform's overlay: a node tree drawn over the screen (and the
    // fade) in every drawn frame, after the screen captures, which keep the
    // game's own picture. It runs no actions; its owner updates it. Null
    // for none.
    void setOverlay(Node* overlay) { overlay_ = overlay; }
    Node* getOverlay() const { return overlay_.get(); }

    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }
    InputQueue& getInputQueue() { return input_; }

    // Per-frame steps (Node::scheduleUpdate).
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // Drops every scene, action, listener, step and queued input, and the
    // view: the director's teardown (the Runner's quit, the engine's end),
    // and for whoever must let the scenes go before the renderer their
    // pictures were drawn with. A new test or launch makes a new Engine.
    void reset();

private:
    friend class Engine;
    explicit Director(Engine& engine);
    void draw();
    void finishTransition();
    void releaseOldScenes();
    void runSteps(double dt);
    struct Captured;
    void keepCaptured(std::vector<Captured>& pictures);

    RefPtr<View> view_;
    RefPtr<Node> overlay_;
    RefPtr<Scene> running_, incoming_;
    std::vector<RefPtr<Scene>> toRelease_;
    double fadeDuration_ = 0, fadeElapsed_ = 0;
    ActionManager actions_;
    EventDispatcher dispatcher_;
    InputQueue input_;
    struct Step { Node* node; bool removed; };
    std::vector<Step> steps_;
    std::vector<Step> stepsAdded_;
    bool updating_ = false;
    struct Capture { std::string path; CaptureCallback done; bool withOverlay; };
    void readCaptures(std::vector<Capture>& pending, bool withOverlay);
    std::vector<Capture> captures_;
    struct Captured {
        std::string path;
        CaptureCallback done;
        std::vector<uint8_t> rgba;
        int width, height;
    };
    std::vector<Captured> captured_;  // read in the background, kept and written in the next frame
    PictureWriter writer_;
    bool capturesInBackground_ = false;
    Renderer* renderer_ = nullptr;
    bool displayStats_ = false;
    bool animating_ = true;
    double animationInterval_ = 1.0 / 60;
    uint64_t frames_ = 0;
};

// Shorthand used by the game.
inline void captureScreen(CaptureCallback done, const std::string& path) {
    Director::get().captureScreen(path, std::move(done));
}

}  // namespace engine
