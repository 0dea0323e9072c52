// ActionManager: steps the running actions once a frame.
//
// Callbacks run inside update() and may add, stop or destroy anything, their
// own node included. So during update() nothing is erased (retired entries
// are only marked) and new actions wait in added_; and a retired action is
// destroyed only after the lists are consistent again, because destroying
// it can release nodes whose destructors call back into this manager.
#include "engine/actions/action_manager.h"

#include <iterator>

#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace engine {

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    action->startWithTarget(target);
    (updating_ ? added_ : entries_).push_back(Entry{RefPtr<Action>(action), target, false});
}

void ActionManager::retire(Entry& entry) {
    entry.removed = true;
    entry.action->stop();
}

void ActionManager::compact() {
    std::vector<RefPtr<Action>> dying;
    size_t kept = 0;
    for (Entry& e : entries_) {
        if (e.removed)
            dying.push_back(std::move(e.action));
        else
            entries_[kept++] = std::move(e);
    }
    entries_.resize(kept);
    // `dying` goes out of scope here, with entries_ already consistent.
}

template <class Match>
void ActionManager::retireWhere(Match match) {
    bool found = false;
    for (std::vector<Entry>* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (!e.removed && match(e)) {
                retire(e);
                found = true;
            }
    if (found && !updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    retireWhere([action](const Entry& e) { return e.action == action; });
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    retireWhere([target](const Entry& e) { return e.target == target; });
}

void ActionManager::removeAllActions() {
    for (std::vector<Entry>* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (!e.removed) retire(e);
    if (updating_) return;
    std::vector<Entry> dying;
    dying.swap(entries_);
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    int count = 0;
    for (const std::vector<Entry>* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (!e.removed && e.target == target) ++count;
    return count;
}

size_t ActionManager::size() const {
    size_t count = 0;
    for (const std::vector<Entry>* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (!e.removed) ++count;
    return count;
}

void ActionManager::update(double dt) {
    if (updating_) return;
    updating_ = true;
    // entries_ does not grow during the loop (new actions go to added_), so
    // indices stay valid whatever the callbacks do.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        Action* action = entries_[i].action.get();
        Node* target = entries_[i].target;
        // A callback may remove the node it runs on: keep it alive until its
        // action is done stepping. (A node nobody owns yet has nothing to lose.)
        RefPtr<Node> hold = keepAlive(target);
        action->step(dt);
        if (!entries_[i].removed && action->isDone()) retire(entries_[i]);
    }
    updating_ = false;
    entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()));
    added_.clear();
    compact();
}

}  // namespace engine
