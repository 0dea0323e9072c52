// Contract breaches are loud: each logs its item (matched here by id), and
// where ENGINE_ASSERT stops the program (debug and sanitizer builds) the
// program ends on the spot; elsewhere the call is refused as before.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/assert.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/runner/director.h"
#include "engine/context/engine.h"
#include "engine/runner/runner.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// One row of the table: the rule broken, the single log id it must produce, and the code that
// breaks it. The code runs while the test's own Engine is alive, so nodes it creates belong to
// that engine.
struct Breach {
    const char* name;
    LogId id;
    std::function<void()> commit;  // breaks the contract, on a fresh engine
};

// The table holds functions rather than ready-made nodes, because nodes can be created only once
// each case has its fresh engine.
const std::vector<Breach>& breaches() {
    static const std::vector<Breach> all = {
        {"a second parent", LogId::DoubleParent,
         [] {
             RefPtr<Node> a(Node::create()), b(Node::create()), child(Node::create());
             a->addChild(child.get());
             b->addChild(child.get());
             EXPECT_EQ(child->getParent(), a.get()) << "refused: still a's";
         }},
        {"an action on a removed node", LogId::ActionOnRemovedNode,
         [] {
             RefPtr<Node> parent(Node::create());
             RefPtr<Node> child(Node::create());
             parent->addChild(child.get());
             // The local RefPtr keeps the child alive after removal, so the action meets a removed
             // node and not a destroyed one.
             child->removeFromParent();
             child->runAction(MoveBy::create(1, {10, 0}));
         }},
        {"a node of another engine", LogId::NodeOfAnotherEngine,
         [] {
             RefPtr<Node> parent(Node::create());
             // While this second engine lives, it is the one new nodes belong to, so the parent
             // and the stranger end up with different engines.
             Engine other;
             RefPtr<Node> stranger(Node::create());
             parent->addChild(stranger.get());
         }},
        {"a listener on two nodes", LogId::ListenerOnTwoNodes,
         [] {
             RefPtr<Node> a(Node::create()), b(Node::create());
             RefPtr<EventListenerTouchOneByOne> l(EventListenerTouchOneByOne::create());
             Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(l.get(), a.get());
             Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(l.get(), b.get());
         }},
        {"foreground without background", LogId::UnbalancedPause,
         [] {
             Runner runner;
             runner.foreground();
         }},
    };
    return all;
}

TEST(EngineAssert, EachBreachLogsItsItemAndStopsWhereAssertsStop) {
    for (const Breach& b : breaches()) {
        SCOPED_TRACE(b.name);
        if (kEngineAssertsStop) {
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            // The engine is built inside the statement, so both it and the breach live in the
            // death test's child process, and this process goes on to the next case.
            EXPECT_DEATH(
                {
                    Engine engine;
                    b.commit();
                },
                "");
            continue;
        }
        std::vector<LogId> ids;
        // The sink spans the engine's construction and destruction too, so a stray entry from
        // either would spoil the exact one-id comparison below.
        setLogEntrySink([&ids](const LogEntry& e) { ids.push_back(e.id); });
        {
            Engine engine;
            b.commit();
        }
        setLogEntrySink(nullptr);
        EXPECT_EQ(ids, std::vector<LogId>{b.id});
    }
}

TEST(EngineAssert, AReAddedNodeTakesActionsAgain) {
    Engine engine;
    std::vector<LogId> ids;
    setLogEntrySink([&ids](const LogEntry& e) { ids.push_back(e.id); });
    RefPtr<Node> parent(Node::create()), child(Node::create()), grandchild(Node::create());
    child->addChild(grandchild.get());
    parent->addChild(child.get());
    child->removeFromParent();
    parent->addChild(child.get());
    // The action goes to the grandchild, which was never removed directly: re-adding its parent
    // must make the whole subtree usable again.
    grandchild->runAction(MoveBy::create(1, {10, 0}));
    setLogEntrySink(nullptr);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 1);
}

}  // namespace
