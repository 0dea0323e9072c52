// Timed actions: things a node does over time (move, jump, rotate, scale,
// fade, wait, call back, animate) and their combinations.
//
// Run one with node->runAction(action); the director's action manager owns
// it from then on and steps it once a frame with the frame's dt. Time is kept
// in double precision and an interval action ends on the frame its elapsed
// time reaches its duration (within 1e-6 s), so a 2.0 s delay at 60 frames a
// second ends on exactly the 120th frame. An action run during the manager's
// update (from a callback) takes its first step on the next frame.
//
// Inside Sequence the time left over when one action ends flows into the next
// in the same frame, and instant actions (CallFunc) run as soon as they are
// reached. Spawn runs its actions together and lasts as long as the longest.
//
// MoveBy, JumpBy and RotateBy add their change to whatever else moves or
// turns the node: each step applies only the change since the previous step,
// so a position or angle set from outside during the action is kept (a lane
// change during a jump lands in the new lane) and two of them running at once
// on one node add up (a car's hood shaken twice still ends where it started).
// MoveTo, ScaleTo and FadeTo go from where the node stood when they started
// to their target, so the last one stepped wins. At the end every action sets
// its exact end state.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"
#include "engine/scene/sprite_frame.h"  // Animation holds its frames

namespace engine {

class Node;

class Action : public Ref {
public:
    // Called once when the action starts on its target.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop();
    virtual double getDuration() const { return 0; }
    // A fresh copy that has not started.
    virtual Action* clone() const = 0;
    Node* getTarget() const { return target_; }

protected:
    Node* target_ = nullptr;
};

// Actions that last a duration and are described by update(t), t in 0..1.
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    double getDuration() const override { return duration_; }
    double getElapsed() const { return elapsed_; }
    virtual void update(float t) = 0;

protected:
    explicit ActionInterval(double duration) : duration_(duration) {}
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(double duration, Vec2 target);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    Action* clone() const override;
private:
    MoveTo(double d, Vec2 to) : ActionInterval(d), to_(to) {}
    Vec2 to_, from_;
};

// The rule of the "by" actions (MoveBy, JumpBy, RotateBy): whatever changed
// the target since the last step (a lane change, another action, a set from
// outside) shifts the path instead of being undone, so two at once add up
// and each one's net change is kept.
template <class T>
class RelativePath {
public:
    void begin(T now) { start_ = previous_ = now; }
    // The path's start, moved by what changed the target since the last step.
    T start(T now) {
        start_ += now - previous_;
        return start_;
    }
    void reached(T value) { previous_ = value; }

private:
    T start_{}, previous_{};
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, Vec2 delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    Action* clone() const override;
private:
    MoveBy(double d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    Vec2 delta_;
    RelativePath<Vec2> path_;
};

// Hops `jumps` times, each an arc of `height` above the straight line to
// start + delta; ends on start + delta (plus any outside motion).
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(double duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    Action* clone() const override;
private:
    JumpBy(double d, Vec2 delta, float h, int j) : ActionInterval(d), delta_(delta), height_(h), jumps_(j) {}
    Vec2 delta_;
    RelativePath<Vec2> path_;
    float height_;
    int jumps_;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    Action* clone() const override;
private:
    RotateBy(double d, float deg) : ActionInterval(d), angle_(deg) {}
    float angle_;
    RelativePath<float> path_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    Action* clone() const override;
private:
    ScaleTo(double d, float sx, float sy) : ActionInterval(d), toX_(sx), toY_(sy) {}
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

// Opacity from where it stands to the target.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    Action* clone() const override;
protected:
    FadeTo(double d, uint8_t to) : ActionInterval(d), to_(to) {}
    uint8_t to_, from_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);  // to 255
    Action* clone() const override;
private:
    using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);  // to 0
    Action* clone() const override;
private:
    using FadeTo::FadeTo;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double duration);
    void update(float) override {}
    Action* clone() const override;
private:
    using ActionInterval::ActionInterval;
};

// Runs each action after the previous one.
class Sequence : public Action {
public:
    static Sequence* create(std::vector<Action*> actions);
    template <class... A>
    static Sequence* create(A*... actions) { return create(std::vector<Action*>{actions...}); }
    void startWithTarget(Node* t) override;
    void step(double dt) override;
    bool isDone() const override;
    void stop() override;
    double getDuration() const override;
    Action* clone() const override;
private:
    std::vector<RefPtr<Action>> actions_;
    size_t current_ = 0;
    double currentElapsed_ = 0;  // time given to the current action
};

// Runs its actions at the same time; done when all are.
class Spawn : public Action {
public:
    static Spawn* create(std::vector<Action*> actions);
    template <class... A>
    static Spawn* create(A*... actions) { return create(std::vector<Action*>{actions...}); }
    void startWithTarget(Node* t) override;
    void step(double dt) override;
    bool isDone() const override;
    void stop() override;
    double getDuration() const override;
    Action* clone() const override;
private:
    std::vector<RefPtr<Action>> actions_;
};

// Runs the action `times` times in a row.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, int times);
    void startWithTarget(Node* t) override;
    void step(double dt) override;
    bool isDone() const override;
    void stop() override;
    double getDuration() const override;
    Action* clone() const override;
private:
    RefPtr<Action> inner_, running_;
    int times_ = 0, count_ = 0;
    double runningElapsed_ = 0;  // time given to the running copy
};

// Runs the action again and again; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    void startWithTarget(Node* t) override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    Action* clone() const override;
private:
    RefPtr<Action> inner_, running_;
    double runningElapsed_ = 0;  // time given to the running copy
};

// Instant: calls the function once. The function may add or remove nodes and
// actions, the target's own included.
class CallFunc : public Action {
public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;  // armed again (Repeat restarts its copy)
    void step(double dt) override;
    bool isDone() const override { return done_; }
    Action* clone() const override;
private:
    std::function<void()> fn_;
    bool done_ = false;
};

// Elastic ease-out of an interval action: overshoots and settles, ending
// exactly at the inner action's end state.
class EaseElasticOut : public ActionInterval {
public:
    static EaseElasticOut* create(ActionInterval* inner, float period = 0.3f);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;
    Action* clone() const override;
private:
    EaseElasticOut(ActionInterval* inner, float period);
    RefPtr<ActionInterval> inner_;
    float period_;
};

// Frames shown one after another, `delay` seconds each, `loops` times.
class Animation : public Ref {
public:
    static Animation* create(std::vector<RefPtr<SpriteFrame>> frames, float delay, int loops = 1);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    int getLoops() const { return loops_; }
    double getDuration() const { return double(delay_) * frames_.size() * loops_; }
private:
    Animation(std::vector<RefPtr<SpriteFrame>> f, float d, int l) : frames_(std::move(f)), delay_(d), loops_(l) {}
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_;
    int loops_;
};

// Runs an Animation on a Sprite target: frame k shows from k * delay on.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    Action* clone() const override;
    Animation* getAnimation() const { return animation_.get(); }
private:
    explicit Animate(Animation* a);
    RefPtr<Animation> animation_;
    int shown_ = -1;
};

}  // namespace engine
