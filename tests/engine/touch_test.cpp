// Touch dispatch: front-most first, claiming, swallowing, and handlers that
// change the tree while a touch is delivered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/runner/director.h"
#include "engine/context/engine.h"
#include "engine/scene/node.h"

using namespace engine;

namespace {

// Sends made-up touches and keys through the dispatcher and compares what the listeners record
// with what is expected. Tests hang nodes under the running scene, attach listeners to them, send
// phases by touch id and read the result. Listeners made by the fixture all write to one log, so
// its order is the order of delivery across nodes. The scene is created after the engine context
// and its reference is dropped before the context goes, because members are built in declaration
// order and destroyed in reverse.
class TouchTest : public ::testing::Test {
protected:
    Engine engine_;  // this test's own context; its scenes go with it
    void SetUp() override { Director::get().runWithScene(scene.get()); }

    EventDispatcher& dispatcher() { return Director::get().getEventDispatcher(); }

    // A listener on `node` that logs "<name>:<phase>" and claims when told to.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The name and the claim flag are captured by copy, since the handlers run long after this
        // call's parameters are gone. The returned flag decides whether this listener gets the
        // later phases of the touch.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // The pointer handed back is not an owning one: the parent keeps the node alive, so a test
    // must not use it after removing the node unless it holds a RefPtr.
    Node* child(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }

    void tap() {
        dispatcher().touchBegan(0, {10, 10});
        dispatcher().touchMoved(0, {12, 10});
        dispatcher().touchEnded(0, {12, 10});
    }

    RefPtr<Scene> scene{Scene::create()};
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(TouchTest, TopOfTwoOverlappingClaimsAndSwallows) {
    struct Case {
        bool topClaims, topSwallows;
        Log expected;
    };
    // In the second row the top claims without swallowing, so the one under it is asked too and
    // both get each later phase, top first. In the third the top swallows but does not claim:
    // swallowing then has no effect, and the top hears nothing after its began.
    const Case cases[] = {
        {true, true, {"top:began", "top:moved", "top:ended"}},
        {true, false, {"top:began", "under:began", "top:moved", "under:moved", "top:ended", "under:ended"}},
        {false, true, {"top:began", "under:began", "under:moved", "under:ended"}},
    };
    for (const Case& c : cases) {
        // Each row gets its own scene and an empty log; otherwise the nodes of the row before
        // would still be there to answer.
        Director::get().reset();
        scene = Scene::create();
        Director::get().runWithScene(scene.get());
        log.clear();
        Node* under = child(scene.get(), 0);
        Node* top = child(scene.get(), 0);  // same z-order, added later: drawn on top
        listen(under, "under", true, true);
        listen(top, "top", c.topClaims, c.topSwallows);
        tap();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(TouchTest, PriorityFollowsReverseDrawOrder) {
    // scene -> a(z 0) -> { a1(z -1), a2(z 1) };  scene -> b(z -5)
    Node* a = child(scene.get(), 0);
    Node* a1 = child(a, -1);
    Node* a2 = child(a, 1);
    Node* b = child(scene.get(), -5);
    listen(scene.get(), "scene", false, false);  // registered first, still asked last
    listen(b, "b", false, false);
    listen(a1, "a1", false, false);
    listen(a, "a", false, false);
    listen(a2, "a2", false, false);
    // Nobody claims, so the touch goes on to every listener and the log shows the whole order.
    // Drawing goes scene, b (-5), a1 (-1, behind its parent), a, a2 (1); the log is that order
    // reversed.
    dispatcher().touchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"a2:began", "a:began", "a1:began", "b:began", "scene:began"}));

    log.clear();
    b->setLocalZOrder(3);  // now in front of everything
    dispatcher().touchBegan(1, {1, 1});
    EXPECT_EQ(log, (Log{"b:began", "a2:began", "a:began", "a1:began", "scene:began"}));
}

TEST_F(TouchTest, ClaimedTouchNeverReachesTheSceneListener) {
    Node* button = child(scene.get(), 0);
    // This listener would claim if it were asked, so its absence from the log shows that the
    // button's swallowing stopped the touch.
    listen(scene.get(), "scene", true, false);
    listen(button, "button", true, true);
    tap();
    EXPECT_EQ(log, (Log{"button:began", "button:moved", "button:ended"}));
}

TEST_F(TouchTest, InvisibleNodesAreAskedRemovedOnesNever) {
    Node* hidden = child(scene.get(), 0);
    Node* parent = child(scene.get(), 0);
    Node* gone = child(parent, 0);
    listen(hidden, "hidden", false, false);
    listen(gone, "gone", true, true);
    hidden->setVisible(false);
    // Taken before the removal, so the parent and its child outlive it: the listener falls silent
    // because its node is out of the scene, not because the node was destroyed.
    RefPtr<Node> stillHeld(parent);
    parent->removeFromParent();  // takes `gone` with it
    RefPtr<Node> outside(Node::create());  // never in the scene
    listen(outside.get(), "outside", true, true);
    tap();
    EXPECT_EQ(log, (Log{"hidden:began"}));
}

TEST_F(TouchTest, ClaimerRemovedMidTouchGetsNoLaterPhases) {
    Node* button = child(scene.get(), 0);
    listen(button, "button", true, true);
    dispatcher().touchBegan(0, {1, 1});
    // The touch is already claimed here, so its end has a claimer on record, yet nothing may be
    // delivered to it.
    button->removeFromParent();
    dispatcher().touchEnded(0, {1, 1});
    EXPECT_EQ(log, (Log{"button:began"}));
}

TEST_F(TouchTest, HandlersMayChangeTheTreeAndTheListenersMidTouch) {
    Node* front = child(scene.get(), 1);
    Node* back = child(scene.get(), 0);
    EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
    // Capturing by reference is fine here because every dispatch that can run this handler happens
    // before the test's locals go out of scope.
    l->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("front:began");
        listen(scene.get(), "added", false, false);  // joins from the next touch
        back->removeFromParent();                     // never asked now
        front->removeFromParent();                    // its own node, destroyed after the call
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, front);
    listen(back, "back", true, true);
    dispatcher().touchBegan(0, {1, 1});
    dispatcher().touchEnded(0, {1, 1});
    EXPECT_EQ(log, (Log{"front:began"}));
    EXPECT_TRUE(scene->getChildren().empty());
    // The log was not cleared, so the first touch's entry is still in front. The new touch finds
    // only the listener added during the first one.
    dispatcher().touchBegan(1, {1, 1});
    EXPECT_EQ(log, (Log{"front:began", "added:began"}));
}

TEST_F(TouchTest, LaterPhasesCarryTheTouchLocations) {
    Node* pad = child(scene.get(), 0);
    std::vector<Vec2> seen;
    EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
    // The comma expression records the location and then yields true, which claims the touch.
    l->onTouchBegan = [&](Touch* t, Event*) { return seen.push_back(t->getLocation()), true; };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t->getPreviousLocation()); };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getStartLocation()), seen.push_back(t->getLocation()); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, pad);
    dispatcher().touchBegan(3, {5, 6});
    dispatcher().touchMoved(4, {99, 99});  // another id: nobody claimed it
    dispatcher().touchMoved(3, {7, 8});
    dispatcher().touchEnded(3, {9, 10});
    dispatcher().touchEnded(3, {11, 12});  // already over
    // In order: the began at 5,6; the move to 7,8, which records its previous location 5,6; then
    // the end, which records the start 5,6 and its own 9,10. The move of touch 4 and the second
    // end add nothing.
    EXPECT_EQ(seen, (std::vector<Vec2>{{5, 6}, {5, 6}, {5, 6}, {9, 10}}));
}

TEST_F(TouchTest, DisabledDispatcherDropsTouches) {
    listen(child(scene.get(), 0), "pad", true, true);
    dispatcher().touchBegan(0, {1, 1});
    dispatcher().setEnabled(false);
    // This end is dropped and not delivered later, when the dispatcher is enabled again. Touch 1
    // began while it was disabled, so nobody claimed it and its end goes nowhere either.
    dispatcher().touchEnded(0, {1, 1});
    dispatcher().touchBegan(1, {1, 1});
    dispatcher().setEnabled(true);
    dispatcher().touchEnded(1, {1, 1});
    EXPECT_EQ(log, (Log{"pad:began"}));
}

TEST_F(TouchTest, KeysReachTheListenersOfTheRunningSceneInTheOrderAdded) {
    auto listenForKeys = [this](Node* node, const std::string& name) {
        EventListenerKeyboard* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, name](Key key) { log.push_back(name + ":" + keyName(key)); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    };
    // Never made the running scene, so its listener must stay silent although it was added between
    // the other two.
    RefPtr<Scene> elsewhere(Scene::create());
    Node* front = child(scene.get(), 5);
    listenForKeys(scene.get(), "scene");
    listenForKeys(elsewhere.get(), "elsewhere");
    listenForKeys(front, "front");
    dispatcher().keyPressed(Key::Enter);
    EXPECT_EQ(log, (Log{"scene:enter", "front:enter"})) << "the order added, not the draw order";
    log.clear();
    front->removeFromParent();
    dispatcher().keyPressed(Key::Left);
    EXPECT_EQ(log, (Log{"scene:left"})) << "a removed node's listener is gone";
}

// Touches that never end (lost ends, a hostile replay) are bounded: the
// oldest is cancelled, the newest still get their phases, and the count of
// live touches never grows past the bound.
TEST_F(TouchTest, TouchesThatNeverEndAreBoundedOldestCancelledFirst) {
    Node* pad = child(scene.get(), 0);
    std::vector<int> cancelled, moved;
    EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) { moved.push_back(t->getId()); };
    l->onTouchCancelled = [&](Touch* t, Event*) { cancelled.push_back(t->getId()); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, pad);
    const int kTouches = 10000;
    // Ids count from 1, so the nth touch has id n. Once the bound is reached each new touch
    // cancels one, which makes the last cancelled id equal to the number cancelled.
    for (int id = 1; id <= kTouches; ++id) dispatcher().touchBegan(id, {1, 1});
    EXPECT_EQ(dispatcher().liveTouchCount(), EventDispatcher::kMaxLiveTouches);
    // An ASSERT, because front() and back() below are undefined on an empty vector.
    ASSERT_EQ(cancelled.size(), size_t(kTouches) - EventDispatcher::kMaxLiveTouches);
    EXPECT_EQ(cancelled.front(), 1);
    EXPECT_EQ(cancelled.back(), kTouches - int(EventDispatcher::kMaxLiveTouches));
    dispatcher().touchMoved(kTouches, {2, 2});
    dispatcher().touchMoved(1, {2, 2});  // cancelled long ago
    EXPECT_EQ(moved, (std::vector<int>{kTouches}));
}
