// InputQueue: frame-stamped input, delivered in push order within a frame.
#include "engine/input/input_queue.h"

#include <algorithm>

#include "engine/input/event_dispatcher.h"

namespace engine {

// Almost every push is for the newest frame, so the search starts from the back.
void InputQueue::insert(uint64_t frame, const InputEvent& event, bool made) {
    auto at = entries_.end();
    while (at != entries_.begin() + long(head_) && (at - 1)->frame > frame) --at;
    entries_.insert(at, Entry{frame, event, made});
}

void InputQueue::playTap(Vec2 at) {
    using Kind = InputEvent::Kind;
    uint64_t frame = nextFrame();
    int id = allocateTouchId(TouchSource::Gesture);
    insert(frame, InputEvent::touch(Kind::TouchBegan, id, at), true);
    insert(frame + 1, InputEvent::touch(Kind::TouchEnded, id, at), true);
}

void InputQueue::playSwipe(Vec2 from, float dx) {
    using Kind = InputEvent::Kind;
    uint64_t frame = nextFrame();
    int id = allocateTouchId(TouchSource::Gesture);
    Vec2 to = from + Vec2(dx, 0);
    insert(frame, InputEvent::touch(Kind::TouchBegan, id, from), true);
    insert(frame + 1, InputEvent::touch(Kind::TouchMoved, id, to), true);
    insert(frame + 2, InputEvent::touch(Kind::TouchEnded, id, to), true);
}

void InputQueue::drain(uint64_t frame, EventDispatcher& touches) {
    using Kind = InputEvent::Kind;
    current_ = frame;
    draining_ = true;
    // Handlers may push while the walk goes on: index, never iterators.
    while (head_ < entries_.size() && entries_[head_].frame <= frame) {
        Entry entry = entries_[head_++];
        if (filter_ && filter_(entry.event)) continue;
        if (observer_) observer_(frame, entry.event, entry.made);
        const InputEvent& e = entry.event;
        switch (e.kind) {
        case Kind::TouchBegan: touches.touchBegan(e.touchId, e.at); break;
        case Kind::TouchMoved: touches.touchMoved(e.touchId, e.at); break;
        case Kind::TouchEnded: touches.touchEnded(e.touchId, e.at); break;
        case Kind::KeyPressed: touches.keyPressed(e.key); break;
        }
    }
    draining_ = false;
    compact();
}

// Drops the delivered entries once they are the larger part, so a long
// replay queued up front costs no copying per frame.
void InputQueue::compact() {
    if (head_ == entries_.size()) {
        entries_.clear();
        head_ = 0;
    } else if (head_ > 64 && head_ * 2 > entries_.size()) {
        entries_.erase(entries_.begin(), entries_.begin() + long(head_));
        head_ = 0;
    }
}

int InputQueue::allocateTouchId(TouchSource source) { return nextId_[int(source)]++; }

void InputQueue::clear() {
    entries_.clear();
    head_ = 0;
    current_ = 0;
    draining_ = false;
    observer_ = nullptr;
    filter_ = nullptr;
    nextId_[0] = 1;
    nextId_[1] = 1 << 20;
    nextId_[2] = 1 << 21;
}

}  // namespace engine
