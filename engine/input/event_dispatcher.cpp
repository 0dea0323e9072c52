// EventDispatcher: one-by-one touch listeners asked front-most first.
//
// Handlers may add or remove listeners and nodes while a touch is delivered,
// so every delivery walks its own copy of the listener list (holding each
// listener), skips listeners removed meanwhile (their node_ is null), and a
// listener is destroyed only after the list it was in is consistent again.
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/assert.h"
#include "engine/context/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// A node's place in draw order, as a path from its scene down: at each level
// the child's slot among its siblings, where a parent takes the slot between
// its negative-z children (drawn before it) and the others (drawn after it).
// Comparing two paths element by element gives their draw order, so sorting
// the listeners walks only their own ancestors, never the whole tree.
// Invisible nodes have a place too: their listeners are still asked.
using DrawPath = std::vector<int>;

// The parent's own slot: after its negative-z children.
int ownSlot(Node* node) {
    const std::vector<RefPtr<Node>>& children = node->sortedChildren();
    int slot = 0;
    while (slot < int(children.size()) && children[size_t(slot)]->getLocalZOrder() < 0) ++slot;
    return slot;
}

// A child's slot under its parent: its sorted index, one further on when it
// draws after the parent.
int slotUnderParent(Node* child) {
    const std::vector<RefPtr<Node>>& siblings = child->getParent()->sortedChildren();
    int index = 0;
    while (siblings[size_t(index)].get() != child) ++index;
    return child->getLocalZOrder() < 0 ? index : index + 1;
}

// sceneOrder first (the scene fading in draws over the running one).
DrawPath drawPathOf(Node* node, int sceneOrder) {
    DrawPath path{ownSlot(node)};
    for (Node* n = node; n->getParent(); n = n->getParent()) path.push_back(slotUnderParent(n));
    path.push_back(sceneOrder);
    std::reverse(path.begin(), path.end());
    return path;
}

const Node* rootOf(const Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

// Listeners of removed nodes have no node; nodes outside the scenes are not asked.
bool isAskable(const Node* node) { return node && node->isInRunningScene(); }

}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return new EventListenerTouchOneByOne(); }

EventListenerKeyboard* EventListenerKeyboard::create() { return new EventListenerKeyboard(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerKeyboard* listener, Node* node) {
    if (!listener || !node) return;
    if (!ENGINE_ASSERT(!listener->node_, LogId::ListenerOnTwoNodes, "a key listener can be added to one node only"))
        return;
    listener->node_ = node;
    keyListeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListenerKeyboard* listener) {
    auto it = std::find(keyListeners_.begin(), keyListeners_.end(), listener);
    if (it == keyListeners_.end()) return;
    RefPtr<EventListenerKeyboard> leaving = std::move(*it);
    keyListeners_.erase(it);
    leaving->node_ = nullptr;
}

// The listeners are walked over a copy: a handler may add or remove some.
void EventDispatcher::keyPressed(Key key) {
    Scene* running = engine_.runningScene();
    if (!running || keyListeners_.empty()) return;
    std::vector<RefPtr<EventListenerKeyboard>> asked = keyListeners_;
    for (const RefPtr<EventListenerKeyboard>& l : asked) {
        if (!l->node_ || !l->onKeyPressed || rootOf(l->node_) != running) continue;
        RefPtr<Node> node = keepAlive(l->node_);
        auto handler = l->onKeyPressed;
        handler(key);
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node) {
    if (!listener || !node) return;
    if (!ENGINE_ASSERT(!listener->node_, LogId::ListenerOnTwoNodes, "a touch listener can be added to one node only"))
        return;
    listener->node_ = node;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    ListenerRef leaving = std::move(*it);
    listeners_.erase(it);
    leaving->node_ = nullptr;
}  // `leaving` may destroy the listener here, with listeners_ consistent

// Takes the node's listeners out of the list; they are destroyed (if nobody
// else holds them) once the list is consistent again.
template <class Listeners>
void EventDispatcher::dropListenersOf(Listeners& listeners, Node* node) {
    Listeners leaving;
    size_t kept = 0;
    for (auto& l : listeners) {
        if (l->node_ == node) {
            l->node_ = nullptr;
            leaving.push_back(std::move(l));
        } else {
            listeners[kept++] = std::move(l);
        }
    }
    listeners.resize(kept);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    dropListenersOf(listeners_, node);
    dropListenersOf(keyListeners_, node);
}

void EventDispatcher::removeAllListeners() {
    for (ListenerRef& l : listeners_) l->node_ = nullptr;
    for (RefPtr<EventListenerKeyboard>& l : keyListeners_) l->node_ = nullptr;
    std::vector<RefPtr<EventListenerKeyboard>> keysLeaving;
    keysLeaving.swap(keyListeners_);
    std::vector<ListenerRef> leaving;
    leaving.swap(listeners_);
    std::vector<ActiveTouch> ending;
    ending.swap(touches_);
}

// Front-most first: reverse draw order over the running scene (and the one
// fading in, drawn over it); a scene's own listeners come after every node's.
std::vector<EventDispatcher::ListenerRef> EventDispatcher::listenersInPriorityOrder() const {
    const Node* scenes[2] = {engine_.runningScene(), engine_.incomingScene()};
    std::vector<std::pair<DrawPath, ListenerRef>> ranked;
    std::vector<ListenerRef> sceneListeners;
    for (const ListenerRef& l : listeners_) {
        if (!l->node_) continue;
        const Node* root = rootOf(l->node_);
        int sceneOrder = root == scenes[1] ? 1 : root == scenes[0] ? 0 : -1;
        if (sceneOrder < 0) continue;
        if (l->node_ == root)
            sceneListeners.push_back(l);
        else
            ranked.emplace_back(drawPathOf(l->node_, sceneOrder), l);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ListenerRef> ordered;
    ordered.reserve(ranked.size() + sceneListeners.size());
    for (auto& r : ranked) ordered.push_back(std::move(r.second));
    for (auto& l : sceneListeners) ordered.push_back(std::move(l));
    return ordered;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    if (!enabled_) return;
    // A began for an id still in progress means its end was lost: forget it.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [id](const ActiveTouch& t) { return t.touch->getId() == id; }),
                   touches_.end());
    if (touches_.size() >= kMaxLiveTouches) {
        const Touch& oldest = *touches_.front().touch;
        deliver(oldest.getId(), oldest.getLocation(), Phase::Cancelled);
    }
    ActiveTouch active{RefPtr<Touch>(Touch::create(id, location)), {}};
    Event event;
    for (const ListenerRef& l : listenersInPriorityOrder()) {
        if (!isAskable(l->node_) || !l->onTouchBegan) continue;
        RefPtr<Node> node = keepAlive(l->node_);  // a handler may remove the node it belongs to
        auto handler = l->onTouchBegan;  // the handler may replace itself
        if (!handler(active.touch.get(), &event)) continue;
        active.claimers.push_back(l);
        if (l->swallow_) break;
    }
    if (!active.claimers.empty()) touches_.push_back(std::move(active));
}

void EventDispatcher::touchMoved(int id, Vec2 location) { deliver(id, location, Phase::Moved); }
void EventDispatcher::touchEnded(int id, Vec2 location) { deliver(id, location, Phase::Ended); }
void EventDispatcher::touchCancelled(int id, Vec2 location) { deliver(id, location, Phase::Cancelled); }

// Later phases go only to the listeners that claimed the touch, in the order
// they claimed it; an ended or cancelled touch is then forgotten.
void EventDispatcher::deliver(int id, Vec2 location, Phase phase) {
    auto found = std::find_if(touches_.begin(), touches_.end(),
                              [id](const ActiveTouch& t) { return t.touch->getId() == id; });
    if (found == touches_.end()) return;
    ActiveTouch active = *found;
    if (phase != Phase::Moved) touches_.erase(found);
    if (!enabled_) return;
    active.touch->moveTo(location);
    Event event;
    for (const ListenerRef& l : active.claimers) {
        if (!isAskable(l->node_)) continue;
        auto handler = phase == Phase::Moved ? l->onTouchMoved
                       : phase == Phase::Ended ? l->onTouchEnded
                                                : l->onTouchCancelled;
        if (handler) {
            RefPtr<Node> node = keepAlive(l->node_);
            handler(active.touch.get(), &event);
        }
        if (l->swallow_) break;
    }
}

}  // namespace engine
