// Timed actions. Every update checks its target first: an action stopped by
// a callback in the same frame (its node removed, stopAllActions) has none.
#include "engine/actions/action.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace engine {
namespace {

// An interval counts as finished this close to its duration, so that sums of
// frame times that land a hair short still end on the expected frame.
constexpr double kEndTolerance = 1e-6;

// Time left over once an action that was given `given` seconds has used up
// its duration: it flows into whatever comes next in the same frame.
double leftOver(double given, const Action& finished) { return std::max(0.0, given - finished.getDuration()); }

// t = 1 exactly is the end (pinned, free of rounding); an easing may pass
// values beyond 1 on the way.
Vec2 lerp(Vec2 from, Vec2 to, float t) { return t == 1 ? to : from + (to - from) * t; }

// Sequence and Spawn keep the actions given, nulls left out, and copy them
// one by one when cloned.
void keepGiven(const std::vector<Action*>& given, std::vector<RefPtr<Action>>& kept) {
    for (Action* a : given)
        if (a) kept.emplace_back(a);
}

void cloneEach(const std::vector<RefPtr<Action>>& from, std::vector<RefPtr<Action>>& into) {
    for (const RefPtr<Action>& a : from) into.emplace_back(a->clone());
}

}  // namespace

// ---- base classes ----

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(double dt) {
    if (done_) return;
    elapsed_ += dt;
    float t = 1;
    if (elapsed_ >= duration_ - kEndTolerance)
        done_ = true;
    else
        t = float(elapsed_ / duration_);
    update(t);
}

bool ActionInterval::isDone() const { return done_; }

// ---- motion ----

MoveTo* MoveTo::create(double duration, Vec2 target) { return new MoveTo(duration, target); }

void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(from_, to_, t));
}

Action* MoveTo::clone() const { return new MoveTo(duration_, to_); }

MoveBy* MoveBy::create(double duration, Vec2 delta) { return new MoveBy(duration, delta); }

void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    path_.begin(t->getPosition());
}

void MoveBy::update(float t) {
    if (!target_) return;
    Vec2 start = path_.start(target_->getPosition());
    Vec2 p = t == 1 ? start + delta_ : start + delta_ * t;
    target_->setPosition(p);
    path_.reached(p);
}

Action* MoveBy::clone() const { return new MoveBy(duration_, delta_); }

JumpBy* JumpBy::create(double duration, Vec2 delta, float height, int jumps) {
    return new JumpBy(duration, delta, height, jumps);
}

void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    path_.begin(t->getPosition());
}

// Each hop is a parabola 4h * f * (1 - f) over its share f of the time; at
// t = 1 the hop term is exactly zero, so the jump lands on start + delta.
void JumpBy::update(float t) {
    if (!target_) return;
    Vec2 start = path_.start(target_->getPosition());
    Vec2 p = start + delta_;
    if (t != 1) {
        float f = std::fmod(t * float(jumps_), 1.0f);
        float hop = height_ * 4 * f * (1 - f);
        p = start + Vec2(delta_.x * t, delta_.y * t + hop);
    }
    target_->setPosition(p);
    path_.reached(p);
}

Action* JumpBy::clone() const { return new JumpBy(duration_, delta_, height_, jumps_); }

RotateBy* RotateBy::create(double duration, float degrees) { return new RotateBy(duration, degrees); }

void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    path_.begin(t->getRotation());
}

void RotateBy::update(float t) {
    if (!target_) return;
    float start = path_.start(target_->getRotation());
    float angle = t == 1 ? start + angle_ : start + angle_ * t;
    target_->setRotation(angle);
    path_.reached(angle);
}

Action* RotateBy::clone() const { return new RotateBy(duration_, angle_); }

ScaleTo* ScaleTo::create(double duration, float scale) { return new ScaleTo(duration, scale, scale); }
ScaleTo* ScaleTo::create(double duration, float sx, float sy) { return new ScaleTo(duration, sx, sy); }

void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    fromX_ = t->getScaleX();
    fromY_ = t->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1)
        target_->setScale(toX_, toY_);
    else
        target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

Action* ScaleTo::clone() const { return new ScaleTo(duration_, toX_, toY_); }

// ---- opacity ----

FadeTo* FadeTo::create(double duration, uint8_t opacity) { return new FadeTo(duration, opacity); }

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t == 1) {
        target_->setOpacity(to_);
        return;
    }
    float value = float(from_) + (float(to_) - float(from_)) * t;
    target_->setOpacity(uint8_t(std::clamp(std::lround(value), 0L, 255L)));
}

Action* FadeTo::clone() const { return new FadeTo(duration_, to_); }

FadeIn* FadeIn::create(double duration) { return new FadeIn(duration, 255); }
Action* FadeIn::clone() const { return new FadeIn(duration_, to_); }

FadeOut* FadeOut::create(double duration) { return new FadeOut(duration, 0); }
Action* FadeOut::clone() const { return new FadeOut(duration_, to_); }

DelayTime* DelayTime::create(double duration) { return new DelayTime(duration); }
Action* DelayTime::clone() const { return new DelayTime(duration_); }

// ---- combinations ----

Sequence* Sequence::create(std::vector<Action*> actions) {
    Sequence* sequence = new Sequence();
    keepGiven(actions, sequence->actions_);
    return sequence;
}

void Sequence::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    current_ = 0;
    currentElapsed_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(t);
}

// Steps the current action; when it ends, the rest of this frame's time goes
// to the next one at once (instant ones run as soon as they are reached).
void Sequence::step(double dt) {
    double remaining = dt;
    while (target_ && current_ < actions_.size()) {
        Action& action = *actions_[current_];
        currentElapsed_ += remaining;
        action.step(remaining);
        if (!target_ || !action.isDone()) return;
        remaining = leftOver(currentElapsed_, action);
        currentElapsed_ = 0;
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
}

bool Sequence::isDone() const { return current_ >= actions_.size(); }

void Sequence::stop() {
    if (target_ && current_ < actions_.size()) actions_[current_]->stop();
    Action::stop();
}

double Sequence::getDuration() const {
    double total = 0;
    for (const RefPtr<Action>& a : actions_) total += a->getDuration();
    return total;
}

Action* Sequence::clone() const {
    Sequence* copy = new Sequence();
    cloneEach(actions_, copy->actions_);
    return copy;
}

Spawn* Spawn::create(std::vector<Action*> actions) {
    Spawn* spawn = new Spawn();
    keepGiven(actions, spawn->actions_);
    return spawn;
}

void Spawn::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    for (const RefPtr<Action>& a : actions_) a->startWithTarget(t);
}

void Spawn::step(double dt) {
    for (const RefPtr<Action>& a : actions_) {
        if (!target_) return;
        if (!a->isDone()) a->step(dt);
    }
}

bool Spawn::isDone() const {
    return std::all_of(actions_.begin(), actions_.end(), [](const RefPtr<Action>& a) { return a->isDone(); });
}

void Spawn::stop() {
    if (target_)
        for (const RefPtr<Action>& a : actions_) a->stop();
    Action::stop();
}

double Spawn::getDuration() const {
    double longest = 0;
    for (const RefPtr<Action>& a : actions_) longest = std::max(longest, a->getDuration());
    return longest;
}

Action* Spawn::clone() const {
    Spawn* copy = new Spawn();
    cloneEach(actions_, copy->actions_);
    return copy;
}

// Repeat and RepeatForever run one copy of their action and restart it for
// each round, so the action given stays untouched and no round allocates.
Repeat* Repeat::create(Action* action, int times) {
    Repeat* repeat = new Repeat();
    repeat->inner_ = action;
    repeat->times_ = action ? std::max(0, times) : 0;
    return repeat;
}

void Repeat::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    count_ = 0;
    runningElapsed_ = 0;
    if (times_ == 0) return;
    if (!running_) running_ = inner_->clone();
    running_->startWithTarget(t);
}

void Repeat::step(double dt) {
    double remaining = dt;
    while (target_ && count_ < times_) {
        runningElapsed_ += remaining;
        running_->step(remaining);
        if (!target_ || !running_->isDone()) return;
        remaining = leftOver(runningElapsed_, *running_);
        runningElapsed_ = 0;
        if (++count_ < times_) running_->startWithTarget(target_);
    }
}

bool Repeat::isDone() const { return count_ >= times_; }

void Repeat::stop() {
    if (target_ && running_ && count_ < times_) running_->stop();
    Action::stop();
}

double Repeat::getDuration() const { return inner_ ? inner_->getDuration() * times_ : 0; }

Action* Repeat::clone() const { return create(inner_ ? inner_->clone() : nullptr, times_); }

RepeatForever* RepeatForever::create(Action* action) {
    RepeatForever* repeat = new RepeatForever();
    repeat->inner_ = action;
    return repeat;
}

void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    runningElapsed_ = 0;
    if (!inner_) return;
    if (!running_) running_ = inner_->clone();
    running_->startWithTarget(t);
}

void RepeatForever::step(double dt) {
    if (!running_) return;
    double remaining = dt;
    while (target_) {
        runningElapsed_ += remaining;
        running_->step(remaining);
        if (!target_ || !running_->isDone()) return;
        remaining = leftOver(runningElapsed_, *running_);
        runningElapsed_ = 0;
        running_->startWithTarget(target_);
        // An action that takes no time would spin here for ever: one round a frame.
        if (running_->getDuration() <= 0) return;
    }
}

void RepeatForever::stop() {
    if (target_ && running_) running_->stop();
    Action::stop();
}

Action* RepeatForever::clone() const { return create(inner_ ? inner_->clone() : nullptr); }

// ---- instant ----

CallFunc* CallFunc::create(std::function<void()> fn) {
    CallFunc* call = new CallFunc();
    call->fn_ = std::move(fn);
    return call;
}

void CallFunc::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void CallFunc::step(double) {
    if (done_) return;
    done_ = true;
    if (fn_) fn_();
}

Action* CallFunc::clone() const { return create(fn_); }

// ---- easing ----

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    return new EaseElasticOut(inner, period);
}

EaseElasticOut::EaseElasticOut(ActionInterval* inner, float period)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner), period_(period > 0 ? period : 0.3f) {}

void EaseElasticOut::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}

// 2^(-10t) * sin((t - p/4) * 2pi / p) + 1: overshoots, rings down, and is
// pinned to exactly 0 and 1 at the ends.
void EaseElasticOut::update(float t) {
    if (!inner_ || !target_) return;
    float eased = t;
    if (t > 0 && t < 1) {
        double s = period_ / 4.0;
        eased = float(std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * M_PI / period_) + 1.0);
    }
    inner_->update(eased);
}

void EaseElasticOut::stop() {
    if (inner_ && target_) inner_->stop();
    ActionInterval::stop();
}

Action* EaseElasticOut::clone() const {
    return new EaseElasticOut(inner_ ? static_cast<ActionInterval*>(inner_->clone()) : nullptr, period_);
}

// ---- frame animation ----

Animation* Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delay, int loops) {
    return new Animation(std::move(frames), delay, std::max(1, loops));
}

Animate* Animate::create(Animation* animation) { return new Animate(animation); }

Animate::Animate(Animation* a) : ActionInterval(a ? a->getDuration() : 0), animation_(a) {}

void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    shown_ = -1;
}

// Frame k shows from k * delay on. Summed frame times reach a boundary a
// hair short (six frames of 1/60 s fall just below 0.1 s), so a boundary
// counts as reached within the same tolerance that ends an interval.
void Animate::update(float t) {
    Sprite* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_) return;
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    int units = int(frames.size()) * animation_->getLoops();
    double delay = animation_->getDelayPerUnit();
    double time = double(t) * duration_;
    int k = units - 1;
    if (t < 1 && delay > 0) k = std::clamp(int(std::floor((time + kEndTolerance) / delay)), 0, units - 1);
    if (k == shown_) return;
    shown_ = k;
    sprite->setSpriteFrame(frames[size_t(k) % frames.size()].get());
}

Action* Animate::clone() const { return new Animate(animation_.get()); }

}  // namespace engine
