// Touch listeners and the dispatcher that feeds them.
//
// A one-by-one listener is bound to a node (scene-graph priority). When a
// touch begins, the listeners of nodes in the running scene are asked in
// front-to-back draw order (the node drawn last first; a scene's own
// listeners come last). A listener claims the touch by returning true from
// onTouchBegan; it then gets that touch's moved, ended and cancelled phases.
// A listener that swallows stops the touch there: no listener behind it sees
// the began phase, and later phases stop after it.
//
// A key listener is bound to a node too: a key press goes to the key
// listeners of nodes in the running scene (not one fading in), in the order
// they were added. Keys are delivered during a fade as well; what a screen
// plays for a key is touches, which the fade drops.
//
// Listeners of invisible nodes are still asked (the handler decides).
// Listeners of nodes removed from the tree are never called again. Handlers
// may add and remove listeners and nodes while a touch is being delivered.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/ref.h"
#include "engine/input/input_event.h"
#include "engine/input/touch.h"

namespace engine {

class Engine;
class Node;

class EventListenerTouchOneByOne : public Ref {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

private:
    EventListenerTouchOneByOne() = default;
    friend class EventDispatcher;
    bool swallow_ = false;
    Node* node_ = nullptr;  // null once removed
};

class EventListenerKeyboard : public Ref {
public:
    static EventListenerKeyboard* create();

    std::function<void(Key)> onKeyPressed;

private:
    EventListenerKeyboard() = default;
    friend class EventDispatcher;
    Node* node_ = nullptr;  // null once removed
};

class EventDispatcher {
public:
    // The dispatcher of `engine`'s director: it asks the context which
    // scenes run.
    explicit EventDispatcher(Engine& engine) : engine_(engine) {}

    void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node);
    void addEventListenerWithSceneGraphPriority(EventListenerKeyboard* listener, Node* node);
    void removeEventListener(EventListenerTouchOneByOne* listener);
    void removeEventListener(EventListenerKeyboard* listener);
    void removeEventListenersForTarget(Node* node);

    // While disabled (during a scene fade) touches are dropped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Entry points for the back-ends (design points).
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(Key key);

    size_t listenerCount() const { return listeners_.size() + keyListeners_.size(); }

    // A real screen holds a few dozen fingers at most. Beyond this many
    // touches in progress (ends lost, or a replay that never ends them) the
    // oldest is cancelled, so finding a touch stays a walk of a short list.
    static constexpr size_t kMaxLiveTouches = 32;
    size_t liveTouchCount() const { return touches_.size(); }
    // Forgets every listener and every touch in progress (Director::reset).
    void removeAllListeners();

private:
    Engine& engine_;
    using ListenerRef = RefPtr<EventListenerTouchOneByOne>;
    // A touch in progress and the listeners that claimed it, in the order
    // they were asked.
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<ListenerRef> claimers;
    };
    enum class Phase { Moved, Ended, Cancelled };

    std::vector<ListenerRef> listenersInPriorityOrder() const;
    template <class Listeners>
    static void dropListenersOf(Listeners& listeners, Node* node);
    void deliver(int id, Vec2 location, Phase phase);

    std::vector<ListenerRef> listeners_;
    std::vector<RefPtr<EventListenerKeyboard>> keyListeners_;
    std::vector<ActiveTouch> touches_;
    bool enabled_ = true;
};

}  // namespace engine
