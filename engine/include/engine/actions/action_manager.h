// ActionManager: owns every running action, keyed by its target node.
//
// It does not own the targets: a node's destructor (and its removal from the
// tree) removes its actions. While an action steps, its target is kept alive,
// so a callback may remove the node it runs on. Actions added during update()
// start stepping on the next frame; actions removed during update() are never
// stepped again.
#pragma once

#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    int getNumberOfRunningActionsInTarget(const Node* target) const;
    // Steps every action once; finished actions are removed.
    void update(double dt);
    size_t size() const;
    // Drops every action of every target (Director::reset).
    void removeAllActions();

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool removed;
    };
    void retire(Entry& entry);  // stops it and marks it for removal
    void compact();             // drops the retired entries (only outside update())
    template <class Match>
    void retireWhere(Match match);  // retires every live entry that matches, then compacts if it may

    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // actions added during update()
    bool updating_ = false;
};

}  // namespace engine
