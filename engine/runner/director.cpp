// Director: the scene runner and the frame loop (order in director.h).
#include "engine/runner/director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/files/file_writer.h"
#include "engine/render/renderer.h"
#include "engine/context/engine.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

constexpr double kFadeEndTolerance = 1e-6;

// Erases the steps marked removed, keeping the others in their order.
template <class Steps>
void dropRemoved(Steps& steps) {
    steps.erase(std::remove_if(steps.begin(), steps.end(), [](const auto& s) { return s.removed; }), steps.end());
}

}  // namespace

Director& Director::get() { return Engine::current().director(); }

Director::Director(Engine& engine) : dispatcher_(engine) {}

// The trees go while every part of the director is still whole.
Director::~Director() { reset(); }

void Director::setOpenGLView(View* view) { view_ = view; }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(); }

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene || scene == running_.get()) return;
    if (running_) toRelease_.push_back(running_);
    running_ = scene;
}

void Director::replaceScene(Scene* scene, double fade) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    if (incoming_) finishTransition();
    if (scene == running_.get()) return;
    if (fade <= 0) {
        runWithScene(scene);
        return;
    }
    incoming_ = scene;
    fadeDuration_ = fade;
    fadeElapsed_ = 0;
    dispatcher_.setEnabled(false);
}

void Director::finishTransition() {
    if (!incoming_) return;
    if (running_) toRelease_.push_back(running_);
    running_ = incoming_;
    incoming_ = nullptr;
    fadeDuration_ = fadeElapsed_ = 0;
    dispatcher_.setEnabled(true);
}

// A scene that has left stops everything in its tree before it goes, so a
// tree that someone still holds does not keep running.
void Director::releaseOldScenes() {
    if (toRelease_.empty()) return;
    std::vector<RefPtr<Scene>> leaving;
    leaving.swap(toRelease_);
    for (const RefPtr<Scene>& scene : leaving)
        if (scene != running_ && scene != incoming_) scene->cleanup();
}

// ---- frame loop ----

bool Director::mainLoop(double dt, bool draw) {
    if (!animating_) return false;
    ++frames_;
    input_.drain(frames_, dispatcher_);
    AudioEngine::dispatchFinished();
    FileWriter::get().deliverFinished();
    writer_.deliverFinished(false);
    releaseOldScenes();
    actions_.update(dt);
    runSteps(dt);
    if (incoming_) {
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_ - kFadeEndTolerance) finishTransition();
    }
    if (!draw && captures_.empty()) {
        keepCaptured(captured_);  // (a drawn frame keeps them while the GPU draws it)
        return false;
    }
    return drawFrame();
}

bool Director::drawFrame() {
    std::vector<Capture> pending;
    pending.swap(captures_);  // a callback that asks again waits for the next drawn frame
    std::vector<Captured> earlier;
    earlier.swap(captured_);  // read in the background in a frame before
    if (renderer_) draw();
    if (renderer_ && capturesInBackground_) {
        const Size design = renderer_->getDesignSize();
        writer_.prepareBuffer(size_t(design.width + 0.5f) * size_t(design.height + 0.5f) * 4);
    }
    readCaptures(pending, false);
    if (renderer_ && overlay_) {
        drawTree(*renderer_, overlay_.get());
        renderer_->flush();
    }
    readCaptures(pending, true);
    if (!capturesInBackground_) keepCaptured(captured_);
    if (!earlier.empty()) {
        // The frame of a capture paid for reading the screen back; the
        // copies are the next frame's work, done while the GPU (a software
        // one draws on threads of its own) draws that frame.
        if (renderer_) renderer_->submit();
        keepCaptured(earlier);
    }
    if (!capturesInBackground_) writer_.deliverFinished(true);
    return renderer_ != nullptr;
}

// The pictures read from the screen go to the texture cache (the screen
// that shows one next needs no decoding) and to their files.
void Director::keepCaptured(std::vector<Captured>& pictures) {
    std::vector<Captured> kept;
    kept.swap(pictures);  // a capture's callback may ask again
    for (Captured& c : kept) {
        TextureCache::get().keepWrittenPicture(c.path, c.rgba.data(), c.width, c.height);
        writer_.start(std::move(c.rgba), c.width, c.height, std::move(c.path), std::move(c.done));
    }
}

void Director::finishCaptures() {
    keepCaptured(captured_);
    writer_.deliverFinished(true);
}

// The fade: the old scene under black rising to full over the first half,
// then the new scene under black falling away over the second half. The
// black covers the renderer's whole design area, whatever view is set.
void Director::draw() {
    renderer_->beginFrame();
    if (!incoming_) {
        if (running_) drawTree(*renderer_, running_.get());
    } else {
        double half = fadeDuration_ / 2;
        bool firstHalf = fadeElapsed_ < half;
        Scene* shown = firstHalf ? running_.get() : incoming_.get();
        double darkness = firstHalf ? fadeElapsed_ / half : (fadeDuration_ - fadeElapsed_) / half;
        darkness = std::clamp(darkness, 0.0, 1.0);
        if (shown) drawTree(*renderer_, shown);
        renderer_->drawColorQuad(Affine::identity(), renderer_->getDesignSize(),
                                 Color4B(0, 0, 0, uint8_t(std::lround(darkness * 255))));
    }
    renderer_->flush();
}

void Director::captureScreen(const std::string& path, CaptureCallback done, bool withOverlay) {
    captures_.push_back(Capture{path, std::move(done), withOverlay});
}

// Reads the screen as it stands now for the pending captures of that kind.
void Director::readCaptures(std::vector<Capture>& pending, bool withOverlay) {
    for (Capture& capture : pending) {
        if (capture.withOverlay != withOverlay) continue;
        std::vector<uint8_t> rgba = writer_.takeBuffer();
        int w = 0, h = 0;
        if (!renderer_ || !renderer_->readPixels(rgba, w, h) || !roomForPicture(capture.path, rgba.size())) {
            if (capture.done) capture.done(false, capture.path);
            continue;
        }
        captured_.push_back(Captured{std::move(capture.path), std::move(capture.done), std::move(rgba), w, h});
    }
}

// ---- per-frame steps ----

// Steps scheduled during runSteps() wait in stepsAdded_ and run from the
// next frame; unscheduled ones are only marked until the walk is over.
void Director::scheduleUpdate(Node* node) {
    if (!node || node->scheduled_) return;
    node->scheduled_ = true;
    (updating_ ? stepsAdded_ : steps_).push_back(Step{node, false});
}

void Director::unscheduleUpdate(Node* node) {
    if (!node || !node->scheduled_) return;
    node->scheduled_ = false;
    for (std::vector<Step>* list : {&steps_, &stepsAdded_})
        for (Step& s : *list)
            if (s.node == node) s.removed = true;
    if (!updating_) dropRemoved(steps_);
}

void Director::runSteps(double dt) {
    updating_ = true;
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (steps_[i].removed) continue;
        RefPtr<Node> node = keepAlive(steps_[i].node);
        steps_[i].node->update(float(dt));
    }
    updating_ = false;
    dropRemoved(steps_);
    for (const Step& s : stepsAdded_)
        if (!s.removed) steps_.push_back(s);
    stepsAdded_.clear();
}

// ---- reset ----

void Director::reset() {
    captures_.clear();
    captured_.clear();
    writer_.forget();
    capturesInBackground_ = false;
    std::vector<RefPtr<Scene>> leaving;
    leaving.swap(toRelease_);
    if (running_) leaving.push_back(running_);
    if (incoming_) leaving.push_back(incoming_);
    running_ = nullptr;
    incoming_ = nullptr;
    for (const RefPtr<Scene>& scene : leaving) scene->cleanup();
    for (std::vector<Step>* list : {&steps_, &stepsAdded_}) {
        for (Step& s : *list)
            if (!s.removed) s.node->scheduled_ = false;
        list->clear();
    }
    actions_.removeAllActions();
    dispatcher_.removeAllListeners();
    dispatcher_.setEnabled(true);
    input_.clear();
    leaving.clear();  // the trees go here, with nothing left to unregister from
    view_ = nullptr;
    overlay_ = nullptr;
    fadeDuration_ = fadeElapsed_ = 0;
    updating_ = false;
    displayStats_ = false;
    animating_ = true;
    animationInterval_ = 1.0 / 60;
    frames_ = 0;
}

}  // namespace engine
