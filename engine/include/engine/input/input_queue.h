// InputQueue: the one queue every piece of input goes through, stamped with
// the frame it belongs to. The window, the headless host, the replay reader,
// the autoplay bot and the keys' gestures all push here; the director
// drains it at the start of each frame (step 0 of the order in director.h):
// the entries of that frame and of earlier ones, in the order they were
// pushed within a frame.
//
// A key press goes to the dispatcher's key listeners (the running screen's);
// the gestures a screen makes of it (taps and swipes played as touches) are
// pushed back as "made" entries for this frame and the next ones, so they are delivered in the same drain, after
// the frame's other input. The observer (the recorders) sees every entry
// just before it is delivered, told whether a key's gesture made it: a
// session's recording keeps the key, which makes its touches again when
// played back.
//
// Touch ids: 0 is the mouse; every other id comes from allocateTouchId, one
// range per source, so no two sources ever share a touch.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

class EventDispatcher;

enum class TouchSource { Finger, Gesture, Bot };

class InputQueue {
public:
    using Observer = std::function<void(uint64_t frame, const InputEvent& event, bool made)>;

    // Queues an event for `frame` (one already past is delivered in the
    // next drain).
    void push(uint64_t frame, const InputEvent& event) { insert(frame, event, false); }

    // Gestures of a key, from the frame being drained (or the next one
    // between frames) on; ids from the Gesture range.
    void playTap(Vec2 at);
    void playSwipe(Vec2 from, float dx);

    // Delivers the entries of `frame` and before to the dispatcher: touches
    // (dropped while it is disabled) and keys.
    void drain(uint64_t frame, EventDispatcher& touches);

    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // Sees every entry first; one it takes (returns true for) goes no
    // further: neither the observer nor the game sees it. The platform's
    // overlay takes the touches on its own buttons this way.
    using Filter = std::function<bool(const InputEvent& event)>;
    void setFilter(Filter filter) { filter_ = std::move(filter); }

    // A fresh touch id of the source's range.
    int allocateTouchId(TouchSource source);
    static constexpr int kMouseTouchId = 0;

    size_t pending() const { return entries_.size() - head_; }
    // The frame the next drain is for (for pushes between frames).
    uint64_t nextFrame() const { return draining_ ? current_ : current_ + 1; }
    // Forgets the queue, the observer and the ids (a new session).
    void clear();

private:
    struct Entry {
        uint64_t frame;
        InputEvent event;
        bool made;  // by a key's gesture: not recorded
    };
    void insert(uint64_t frame, const InputEvent& event, bool made);
    void compact();

    std::vector<Entry> entries_;  // sorted by frame; pushes keep their order within a frame
    size_t head_ = 0;             // entries before it are delivered
    uint64_t current_ = 0;        // the frame drained last
    bool draining_ = false;
    Observer observer_;
    Filter filter_;
    int nextId_[3] = {1, 1 << 20, 1 << 21};  // fingers, key gestures, the bot
};

}  // namespace engine
