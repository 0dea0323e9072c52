// Node geometry and the child list: transforms, bounding boxes in a tilted
// parent, draw order, touch conversion and cleanup on removal.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/action.h"
#include "engine/base/assert.h"
#include "engine/input/event_dispatcher.h"
#include "engine/runner/director.h"
#include "engine/context/engine.h"
#include "engine/scene/node.h"

using namespace engine;

namespace {

// The engine context is a fixture member, so it is built before a test's body runs and destroyed
// after the body's locals. Nodes held in a local RefPtr are therefore released while the engine
// still exists.
class NodeTest : public ::testing::Test {
protected:
    Engine engine_;  // this test's own context; its scenes go with it
};

// Checks both axes even when the first fails. Failures are reported at the lines below, not at the
// caller, so table-driven callers don't show which row failed.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// A node shaped like the ride's street: at (50, 750), tilted 50 degrees.
RefPtr<Node> makeTrack() {
    RefPtr<Node> track(Node::create());
    track->setPosition(50, 750);
    track->setRotation(50);
    return track;
}

// Puts the box's anchor point at `at`, in the parent's space. The returned pointer is borrowed:
// the parent's child list keeps the box alive, so it must not outlive that parent.
Node* addBox(Node* parent, Vec2 at, Size size, Vec2 anchor, float rotation = 0) {
    Node* box = Node::create();
    box->setContentSize(size);
    box->setAnchorPoint(anchor);
    box->setPosition(at);
    box->setRotation(rotation);
    parent->addChild(box);
    return box;
}

}  // namespace

TEST_F(NodeTest, RotationIsClockwiseOnAYUpScreen) {
    RefPtr<Node> track = makeTrack();
    // Subtracting the position leaves only the turned unit axis. Clockwise by 50 degrees, x
    // becomes (cos 50, -sin 50), pointing right and down, and y becomes (sin 50, cos 50).
    Vec2 alongX = track->convertToWorldSpace({1, 0}) - track->getPosition();
    expectNear(alongX, {0.6428f, -0.7660f});
    Vec2 alongY = track->convertToWorldSpace({0, 1}) - track->getPosition();
    expectNear(alongY, {0.7660f, 0.6428f});
}

TEST_F(NodeTest, NodeToParentPlacesTheAnchorAtThePosition) {
    struct Case {
        Vec2 position, anchor;
        Size size;
        float rotation, scaleX, scaleY;
        Vec2 local, expectedInParent;
    };
    // The anchor offset comes off first, then scale, rotation and position apply. In the third row
    // (100, 50) less the anchor's (50, 25) is (50, 25), scaled by (2, 3) to (100, 75), and moved
    // by (10, 20) to (110, 95).
    const Case cases[] = {
        {{10, 20}, {0, 0}, {100, 50}, 0, 1, 1, {0, 0}, {10, 20}},
        {{10, 20}, {0.5f, 0.5f}, {100, 50}, 0, 1, 1, {50, 25}, {10, 20}},
        {{10, 20}, {0.5f, 0.5f}, {100, 50}, 0, 2, 3, {100, 50}, {110, 95}},
        {{0, 0}, {0, 0}, {10, 10}, 90, 1, 1, {1, 0}, {0, -1}},
        {{0, 0}, {1, 1}, {10, 10}, 180, 1, 1, {0, 0}, {10, 10}},
        {{5, 5}, {0, 0}, {10, 10}, 0, -1, 1, {2, 0}, {3, 5}},  // mirrored by a negative scale
    };
    for (const Case& c : cases) {
        RefPtr<Node> node(Node::create());
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setRotation(c.rotation);
        node->setScale(c.scaleX, c.scaleY);
        expectNear(node->getNodeToParentTransform().apply(c.local), c.expectedInParent);
        // The node has no parent, so its parent's space is world space and this conversion must
        // undo the transform above.
        expectNear(node->convertToNodeSpace(c.expectedInParent), c.local);
    }
}

TEST_F(NodeTest, CachedTransformFollowsEveryChange) {
    RefPtr<Node> node(Node::create());
    node->setContentSize({10, 10});
    // Reading between the setters matters: each read leaves a computed transform behind, so a
    // setter that failed to invalidate it would show up in the next check.
    expectNear(node->convertToWorldSpace({0, 0}), {0, 0});
    node->setPosition(5, 0);
    expectNear(node->convertToWorldSpace({0, 0}), {5, 0});
    node->setAnchorPoint({1, 0});
    expectNear(node->convertToWorldSpace({0, 0}), {-5, 0});
    node->setScaleX(2);
    expectNear(node->convertToWorldSpace({0, 0}), {-15, 0});
    // The anchor is a fraction of the size, so resizing moves the origin too: 5 - 1 * 20 * 2 =
    // -35, where width 10 gave -15.
    node->setContentSize({20, 10});
    expectNear(node->convertToWorldSpace({0, 0}), {-35, 0});
}

TEST_F(NodeTest, BoundingBoxInATiltedTrack) {
    RefPtr<Node> track = makeTrack();
    // An upright item in the far lane and one turned back upright on screen.
    Node* item = addBox(track.get(), {300, 70}, {100, 60}, {0.5f, 0.5f});
    // Turning by -50 cancels the track's tilt on screen, but in the track's own space the box is
    // still rotated, so its bounding box there grows.
    Node* upright = addBox(track.get(), {600, 0}, {100, 60}, {0.5f, 0.5f}, -50);

    Rect box = item->getBoundingBox();
    EXPECT_NEAR(box.minX(), 250, 1e-3);
    EXPECT_NEAR(box.minY(), 40, 1e-3);
    EXPECT_NEAR(box.maxX(), 350, 1e-3);
    EXPECT_NEAR(box.maxY(), 100, 1e-3);

    // Half extents of the box round a turned rectangle: (64.28 + 45.96) / 2 is about 55.12 across
    // and (76.60 + 38.57) / 2 about 57.59 up.
    float halfW = (100 * std::cos(50 * M_PI / 180) + 60 * std::sin(50 * M_PI / 180)) / 2;
    float halfH = (100 * std::sin(50 * M_PI / 180) + 60 * std::cos(50 * M_PI / 180)) / 2;
    Rect turned = upright->getBoundingBox();
    EXPECT_NEAR(turned.minX(), 600 - halfW, 1e-3);
    EXPECT_NEAR(turned.maxY(), halfH, 1e-3);

    // The rider's point, in the track's space, against the item's box.
    struct Case {
        Vec2 riderInTrack;
        bool inside;
    };
    // Points on the edge count as inside: the corners (250, 40) and (350, 100) are hits, while
    // (249, 70) misses by one unit.
    const Case cases[] = {{{300, 70}, true}, {{250, 40}, true}, {{350, 100}, true}, {{300, 0}, false},
                          {{249, 70}, false}, {{300, 270}, false}};
    for (const Case& c : cases) {
        // Through the screen and back, as a point seen on screen would be.
        Vec2 onScreen = track->convertToWorldSpace(c.riderInTrack);
        Vec2 back = track->convertToNodeSpace(onScreen);
        expectNear(back, c.riderInTrack);
        // Tests the original point rather than `back`, whose rounding could push a point lying
        // exactly on a corner out of the box.
        EXPECT_EQ(box.containsPoint(c.riderInTrack), c.inside) << c.riderInTrack.x << "," << c.riderInTrack.y;
    }
}

TEST_F(NodeTest, ChildrenDrawInZThenArrivalOrder) {
    RefPtr<Node> parent(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    Node* e = Node::create();
    parent->addChild(a, 0);
    parent->addChild(b, -1);
    parent->addChild(c, 0);
    parent->addChild(d, 2);
    parent->addChild(e, -1);
    // Asks for the sorted list afresh at each call, so every check sees the effect of the changes
    // just before it.
    auto order = [&] {
        std::vector<Node*> nodes;
        for (const RefPtr<Node>& n : parent->sortedChildren()) nodes.push_back(n.get());
        return nodes;
    };
    EXPECT_EQ(order(), (std::vector<Node*>{b, e, a, c, d}));

    a->setLocalZOrder(0);  // the same z-order: nothing moves
    EXPECT_EQ(order(), (std::vector<Node*>{b, e, a, c, d}));

    a->setLocalZOrder(2);  // a new z-order is a new arrival: after d
    EXPECT_EQ(order(), (std::vector<Node*>{b, e, c, d, a}));

    // Two changes in a row, with no read of the order between them, must still count as a new
    // arrival although the final z-order equals the first.
    b->setLocalZOrder(0);
    b->setLocalZOrder(-1);  // back to its old z-order, but now after e
    EXPECT_EQ(order(), (std::vector<Node*>{e, b, c, d, a}));

    parent->removeChild(c);
    EXPECT_EQ(order(), (std::vector<Node*>{e, b, d, a}));
}

TEST_F(NodeTest, TouchToNodeSpaceIsRelativeToTheAnchor) {
    RefPtr<Node> track = makeTrack();
    Node* button = addBox(track.get(), {100, 200}, {80, 40}, {0.5f, 0.5f});
    button->setScale(2);
    struct Case {
        Vec2 inTrack, expected;
    };
    // Offsets from the anchor are divided by the button's scale: (140, 220) is (40, 20) away in
    // the track, which is (20, 10) in the button's own units.
    const Case cases[] = {{{100, 200}, {0, 0}}, {{140, 220}, {20, 10}}, {{20, 160}, {-40, -20}}};
    for (const Case& c : cases) {
        // A touch carries a screen position, so the track point is taken to world space first.
        RefPtr<Touch> touch(Touch::create(0, track->convertToWorldSpace(c.inTrack)));
        expectNear(button->convertTouchToNodeSpaceAR(touch.get()), c.expected);
    }
}

TEST_F(NodeTest, RemovingANodeCleansUpItsSubtree) {
    RefPtr<Scene> scene(Scene::create());
    Director::get().runWithScene(scene.get());
    RefPtr<Node> kept(Node::create());  // held elsewhere, like the ride's lists do
    Node* grandChild = Node::create();
    scene->addChild(kept.get());
    kept->addChild(grandChild);
    int steps = 0;
    // Counts through a pointer to the test's local, so the count can be read without touching the
    // node.
    struct Stepper : Node {
        int* steps;
        void update(float) override { ++*steps; }
    };
    Stepper* stepper = new Stepper();
    stepper->steps = &steps;
    grandChild->addChild(stepper);
    stepper->scheduleUpdate();
    kept->runAction(MoveBy::create(1, {10, 0}));
    grandChild->runAction(RotateBy::create(1, 10));
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, grandChild);

    Director::get().mainLoop(1.0 / 60, false);
    EXPECT_EQ(steps, 1);
    // `kept` still holds the subtree, so the zero counts below must come from the removal itself
    // and not from nodes being destroyed.
    kept->removeFromParent();
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0);
    EXPECT_EQ(grandChild->getNumberOfRunningActions(), 0);
    EXPECT_EQ(Director::get().getEventDispatcher().listenerCount(), 0u);
    // The stepper is still alive here, so an unchanged count shows that its update was
    // unscheduled.
    Director::get().mainLoop(1.0 / 60, false);
    EXPECT_EQ(steps, 1);
}

TEST_F(NodeTest, DestroyedNodeLeavesTheManagers) {
    RefPtr<Node> node(Node::create());
    node->runAction(MoveBy::create(1, {10, 0}));
    node->scheduleUpdate();
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node.get());
    EXPECT_EQ(Director::get().getActionManager().size(), 1u);
    // Drops the last reference without any removal from a parent, leaving the cleanup to
    // destruction. An owning reference to the node in a manager would keep it alive and fail the
    // checks below.
    node.reset();
    EXPECT_EQ(Director::get().getActionManager().size(), 0u);
    EXPECT_EQ(Director::get().getEventDispatcher().listenerCount(), 0u);
    Director::get().mainLoop(1.0 / 60, false);  // no step of a dead node
}

// A contract breach: where it does not stop the program (see assert_test),
// the second parent is refused and nothing about the child changes.
TEST_F(NodeTest, ChildWithAParentIsNotAddedTwice) {
    if (kEngineAssertsStop) GTEST_SKIP() << "the breach stops the program in this build (EngineAssert covers it)";
    RefPtr<Node> first(Node::create()), second(Node::create());
    Node* child = Node::create();
    // The z-order 3 and tag 7 are distinctive, so a refused add that still overwrote either of
    // them would be noticed.
    first->addChild(child, 3, 7);
    second->addChild(child);
    EXPECT_EQ(child->getParent(), first.get());
    EXPECT_EQ(second->getChildren().size(), 0u);
    EXPECT_EQ(first->getChildByTag(7), child);
    EXPECT_EQ(child->getLocalZOrder(), 3);
}
