// Timed actions: when they end, where they end, and how they behave when
// callbacks change the tree under them.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/actions/action.h"
#include "engine/render/texture.h"
#include "engine/runner/director.h"
#include "engine/context/engine.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

// One step at 60 frames a second. 1/60 has no exact binary form, so adding up steps can land a
// hair off a whole duration, yet the tests below expect whole frame counts, such as 36 steps for
// 0.6 s.
constexpr double kFrame = 1.0 / 60;

// GoogleTest builds a new fixture for each test, so each starts with its own engine and a node
// without actions. Tests that count everything the action manager holds rely on that.
class ActionsTest : public ::testing::Test {
protected:
    Engine engine_;  // this test's own context; its scenes go with it

    // Runs n frames of actions only.
    static void frames(int n, double dt = kFrame) {
        // Steps the action manager directly, without running a scene, so a test decides exactly
        // how much time passes and its nodes need no parent.
        for (int i = 0; i < n; ++i) Director::get().getActionManager().update(dt);
    }

    // Declared after engine_, so it is created once the engine exists and released before the
    // engine is destroyed. Keep the two members in this order.
    RefPtr<Node> node{Node::create()};
};

// `count` pictures of different widths (4, 5, 6 ... pixels), so each is known by its size.
std::vector<RefPtr<SpriteFrame>> pictures(int count) {
    std::vector<RefPtr<SpriteFrame>> pictures;
    for (int i = 0; i < count; ++i) {
        // The width grows with i while the height stays 4, so a sprite's content size alone tells
        // which picture it shows: picture 2 is 6 x 4.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4 + i, 4, 32, SDL_PIXELFORMAT_RGBA32);
        RefPtr<Texture> texture(Texture::createWithSurface(surface, "frame" + std::to_string(i)));
        pictures.emplace_back(SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 4.0f + i, 4)));
    }
    return pictures;
}

// The frame (1-based) on which a callback placed after `action` runs.
int endFrameOf(Node* node, Action* action, double dt = kFrame, int limit = 1000) {
    // The callback captures frame by reference and so reads the number of the update it runs in. 0
    // means not ended yet, which is why counting starts at 1; an action still running after limit
    // updates gives 0.
    int frame = 0, endedOn = 0;
    node->runAction(Sequence::create(action, CallFunc::create([&] { endedOn = frame; })));
    for (frame = 1; frame <= limit && endedOn == 0; ++frame) Director::get().getActionManager().update(dt);
    return endedOn;
}

}  // namespace

TEST_F(ActionsTest, IntervalsEndOnTheFrameTheirTimeIsUp) {
    struct Case {
        double duration, dt;
        int frame;
    };
    // The frame is the first whose total time reaches the duration. With steps of 0.1 s, 0.25 s is
    // passed at 0.3 s, on frame 3. A duration of 0 still needs one update, so it ends on frame 1.
    const Case cases[] = {{2.0, kFrame, 120}, {0.6, kFrame, 36}, {0.1, kFrame, 6}, {0.25, 0.1, 3}, {0, kFrame, 1}};
    for (const Case& c : cases) {
        RefPtr<Node> n(Node::create());
        EXPECT_EQ(endFrameOf(n.get(), DelayTime::create(c.duration), c.dt), c.frame) << c.duration;
    }
}

TEST_F(ActionsTest, EveryIntervalSetsItsExactEndState) {
    node->setPosition(10, 20);
    node->setOpacity(200);
    struct Case {
        const char* name;
        Action* action;
        // Compares floats with ==, with no tolerance: the last step has to set the target itself,
        // not a value that added-up steps bring close to it.
        std::function<bool(const Node&)> atEnd;
    };
    // The expected values follow from the start state set in the loop, position (10, 20) and
    // opacity 200. MoveBy thus ends at (10 + 0.7, 20 + 70), and both fades have a distance to
    // cover.
    const Case cases[] = {
        {"MoveTo", MoveTo::create(0.5, {33.3f, -7.1f}), [](const Node& n) { return n.getPosition() == Vec2(33.3f, -7.1f); }},
        {"MoveBy", MoveBy::create(0.5, {0.7f, 70}), [](const Node& n) { return n.getPosition() == Vec2(10.7f, 90); }},
        {"RotateBy", RotateBy::create(0.5, -25), [](const Node& n) { return n.getRotation() == -25; }},
        {"ScaleTo", ScaleTo::create(0.5, 0.1f, 0.3f), [](const Node& n) { return n.getScaleX() == 0.1f && n.getScaleY() == 0.3f; }},
        {"FadeTo", FadeTo::create(0.5, 100), [](const Node& n) { return n.getOpacity() == 100; }},
        {"FadeOut", FadeOut::create(0.5), [](const Node& n) { return n.getOpacity() == 0; }},
        {"FadeIn", FadeIn::create(0.5), [](const Node& n) { return n.getOpacity() == 255; }},
    };
    for (const Case& c : cases) {
        RefPtr<Node> n(Node::create());
        n->setPosition(10, 20);
        n->setOpacity(200);
        n->runAction(c.action);
        // 0.5 s is 30 frames. Stopping one short shows that the end state comes neither early nor
        // at once; the single frame after it must both set the state and drop the action.
        frames(29);
        EXPECT_FALSE(c.atEnd(*n)) << c.name << " already at its end on frame 29";
        EXPECT_EQ(n->getNumberOfRunningActions(), 1) << c.name;
        frames(1);
        EXPECT_TRUE(c.atEnd(*n)) << c.name;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0) << c.name;
    }
}

TEST_F(ActionsTest, SequencePassesLeftOverTimeToTheNextAction) {
    // The first move takes 0.25 s of the 0.3 s, leaving 0.05 s for the second: 60 * 0.05 / 0.25 =
    // 12. Were the rest of the frame lost, y would still be 0, and the sequence would not be over
    // after five frames.
    node->runAction(Sequence::create(MoveBy::create(0.25, {60, 0}), MoveBy::create(0.25, {0, 60})));
    frames(3, 0.1);  // 0.3 s: the first ends 0.05 s into the third frame
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_NEAR(node->getPositionY(), 12, 1e-3);
    frames(2, 0.1);
    EXPECT_EQ(node->getPosition(), Vec2(60, 60));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, InstantActionsRunAsSoonAsTheyAreReached) {
    std::vector<int> calls;
    node->runAction(Sequence::create(CallFunc::create([&] { calls.push_back(1); }), DelayTime::create(0.1),
                                     CallFunc::create([&] { calls.push_back(2); }),
                                     CallFunc::create([&] { calls.push_back(3); })));
    // The first callback takes no time, so it runs in this step and the delay gets the full 0.05
    // s. The next step completes the 0.1 s, and both remaining callbacks run within it, in order.
    frames(1, 0.05);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    frames(1, 0.05);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestAction) {
    // After 30 frames the move is complete and the turn is halfway, 90 * 0.5 = 45. The spawn
    // counts as one running action, and it stays until the longer turn is done on frame 60.
    node->runAction(Spawn::create(MoveBy::create(0.5, {30, 0}), RotateBy::create(1.0, 90)));
    frames(30);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frames(1);
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // The same rule holds inside a sequence: what follows the spawn waits for the 0.5 s delay, 30
    // frames, and not for the 0.2 s one.
    EXPECT_EQ(endFrameOf(node.get(), Spawn::create(DelayTime::create(0.2), DelayTime::create(0.5))), 30);
}

TEST_F(ActionsTest, JumpByComesBackAndKeepsOutsideMotion) {
    struct Case {
        Vec2 delta;
        int jumps;
        int shiftOnFrame;  // 0: no lane change
        Vec2 expectedEnd;
    };
    // Each expected end is the delta plus any shift of 70 in y. In the last row, -20 + 70 gives
    // 50, so the jump must add its motion to where the node is and not write a position worked out
    // from its start.
    const Case cases[] = {
        {{0, 0}, 1, 0, {0, 0}},
        {{0, 0}, 1, 10, {0, 70}},    // a lane change during the jump lands in the new lane
        {{0, 0}, 1, 30, {0, 70}},
        {{100, 0}, 2, 0, {100, 0}},
        {{100, -20}, 3, 5, {100, 50}},
    };
    for (const Case& c : cases) {
        RefPtr<Node> rider(Node::create());
        rider->runAction(JumpBy::create(0.6, c.delta, 200, c.jumps));
        float highest = 0;
        for (int f = 1; f <= 36; ++f) {
            // The shift comes before the step, so the jump finds the node already moved when it
            // next updates it.
            if (f == c.shiftOnFrame) rider->setPositionY(rider->getPositionY() + 70);
            frames(1);
            // Takes away the shift, from its frame on, and the part of delta.y covered so far,
            // leaving the height of the hop alone. With delta.y = -20, frame 18 of 36 has covered
            // -10.
            float above = rider->getPositionY() - (c.shiftOnFrame && f >= c.shiftOnFrame ? 70 : 0) - c.delta.y * f / 36;
            highest = std::max(highest, above);
        }
        EXPECT_EQ(rider->getPosition(), c.expectedEnd) << c.jumps << " jumps, shift on " << c.shiftOnFrame;
        // 36 frames divide evenly by 1, 2 and 3 jumps, so with jumps of equal length a frame falls
        // on the middle of each one (18, 9 or 6), and the top is not missed between frames.
        EXPECT_NEAR(highest, 200, 1.0f);
        EXPECT_EQ(rider->getNumberOfRunningActions(), 0);
    }
}

TEST_F(ActionsTest, RotateByAddsToOtherTurnsOfTheNode) {
    // A 0.5 s turn of 30 degrees, with a 0.25 s second turn and a turn from
    // outside made before the step of the frames given (0: none).
    struct Case {
        const char* name;
        float secondTurn;
        int secondOnFrame;
        float outsideTurn;
        int outsideOnFrame;
        float afterFrame15, atEnd;
    };
    // A turn started on frame f already steps on f. In the third row the second turn has made 6 of
    // its 15 steps by frame 15 (10 to 15), which is 45 * 6 / 15 = 18, and 18 + 15 gives 33.
    const Case cases[] = {
        {"alone", 0, 0, 0, 0, 15, 30},
        {"two from the start", -10, 1, 0, 0, 5, 20},
        {"second started midway", 45, 10, 0, 0, 33, 75},
        {"outside turn kept", 0, 0, 45, 10, 60, 75},
        {"outside turn, then a second", -10, 20, 90, 5, 105, 110},
    };
    for (const Case& c : cases) {
        RefPtr<Node> n(Node::create());
        n->runAction(RotateBy::create(0.5, 30));
        // 40 frames outlast every row: the latest second turn starts on frame 20 and needs 15
        // steps, so it ends on frame 34.
        for (int f = 1; f <= 40; ++f) {
            if (f == c.secondOnFrame) n->runAction(RotateBy::create(0.25, c.secondTurn));
            if (f == c.outsideOnFrame) n->setRotation(n->getRotation() + c.outsideTurn);
            frames(1);
            if (f == 15) {
                EXPECT_NEAR(n->getRotation(), c.afterFrame15, 1e-3) << c.name;
            }
        }
        EXPECT_NEAR(n->getRotation(), c.atEnd, 1e-3) << c.name;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0) << c.name;
    }
}

TEST_F(ActionsTest, ElasticEaseOutOvershootsAndEndsExactlyOnTarget) {
    for (float period : {0.3f, 0.45f}) {
        RefPtr<Node> n(Node::create());
        n->runAction(EaseElasticOut::create(MoveTo::create(1.0, {100, 37.5f}), period));
        float furthest = 0;
        // 59 of the 60 frames, so the furthest point is taken before the end is set. It must pass
        // the target of 100, or the easing would not swing beyond it.
        for (int f = 0; f < 59; ++f) {
            frames(1);
            furthest = std::max(furthest, n->getPositionX());
        }
        EXPECT_GT(furthest, 100.5f) << period;
        EXPECT_EQ(n->getNumberOfRunningActions(), 1);
        frames(1);
        EXPECT_EQ(n->getPosition(), Vec2(100, 37.5f)) << period;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

TEST_F(ActionsTest, RepeatRunsItsActionNTimes) {
    int rounds = 0;
    // A round is 6 frames, so three end on frame 18, and after 17 only two are complete. Each
    // round moves on from where the one before stopped, which brings x to 30.
    Action* round = Sequence::create(MoveBy::create(0.1, {10, 0}), CallFunc::create([&] { ++rounds; }));
    node->runAction(Repeat::create(round, 3));
    frames(17);
    EXPECT_EQ(rounds, 2);
    frames(1);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    frames(12);
    EXPECT_EQ(rounds, 3);
}

TEST_F(ActionsTest, RepeatForeverNeverEnds) {
    int rounds = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5), CallFunc::create([&] { ++rounds; }))));
    // Rounds of 30 frames put the tenth end exactly on frame 300. A rounding error or lost time
    // that built up over the rounds would make it late.
    frames(299);
    EXPECT_EQ(rounds, 9);
    frames(1);
    EXPECT_EQ(rounds, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->stopAllActions();
    frames(60);
    EXPECT_EQ(rounds, 10);
}

TEST_F(ActionsTest, AnimateShowsFrameKFromKTimesTheDelay) {
    // The local variable hides the function of the same name, even in its own initialiser, so the
    // call needs the leading ::.
    std::vector<RefPtr<SpriteFrame>> pictures = ::pictures(3);
    RefPtr<Sprite> sprite(Sprite::create());
    RefPtr<Animation> animation(Animation::create(pictures, 0.1f));
    EXPECT_NEAR(animation->getDuration(), 0.3, 1e-6);
    sprite->runAction(RepeatForever::create(Animate::create(animation.get())));
    std::vector<int> shown;  // which picture is shown after each frame
    for (int f = 1; f <= 36; ++f) {
        frames(1);
        for (int i = 0; i < 3; ++i)
            if (sprite->getSpriteFrame() == pictures[i].get()) shown.push_back(i);
    }
    // A frame showing none of the three pictures adds nothing to the list, so the size is checked
    // before the entries are indexed by frame.
    ASSERT_EQ(shown.size(), 36u);
    // Six frames to a picture and 18 to a round: frame 5 shows picture 0, frame 6 picture 1, and
    // frame 18 is back at picture 0, since the next round begins within the frame that ends the
    // last.
    for (int f = 1; f <= 36; ++f) EXPECT_EQ(shown[f - 1], (f % 18) / 6) << "frame " << f;
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));  // a new round has just begun

    // Once through, it ends with its last picture after frames x delay.
    sprite->stopAllActions();
    EXPECT_EQ(endFrameOf(sprite.get(), Animate::create(animation.get())), 18);
    EXPECT_EQ(sprite->getSpriteFrame(), pictures[2].get());
    EXPECT_EQ(sprite->getContentSize(), Size(6, 4));
}

// Frame times land a hair short of a boundary (six frames of 1/60 s in a
// seven-picture animation of 0.1 s each come out just below 0.1 s): that
// counts as reached, as it does for the end of an interval, while a tenth of
// a millisecond short does not.
TEST_F(ActionsTest, AnimateTurnsToTheNextPictureOnTheFrameItsBoundaryIsReached) {
    struct Case {
        int count;
        float delay;
        double dt;
        int frames;
        int picture;  // shown after that many frames
    };
    // The rows stop before their animation's end, so only the turn between pictures is tested. Ten
    // steps of 0.2 s reach the 2.0 s boundary and show picture 1; ten of 0.19999 s make 1.9999 s
    // and still show picture 0.
    const Case cases[] = {
        {7, 0.1f, kFrame, 5, 0},  {7, 0.1f, kFrame, 6, 1},   {7, 0.1f, kFrame, 12, 2},     {7, 0.1f, kFrame, 24, 4},
        {5, 0.1f, kFrame, 18, 3}, {6, 0.1f, kFrame, 30, 5},  {3, 0.15f, kFrame, 8, 0},     {3, 0.15f, kFrame, 9, 1},
        {3, 0.3f, 0.1, 3, 1},     {3, 2.0f, 0.2, 10, 1},     {3, 2.0f, 0.19999, 10, 0},
    };
    for (const Case& c : cases) {
        std::vector<RefPtr<SpriteFrame>> shown = pictures(c.count);
        RefPtr<Sprite> sprite(Sprite::create());
        RefPtr<Animation> animation(Animation::create(shown, c.delay));
        sprite->runAction(Animate::create(animation.get()));
        frames(c.frames, c.dt);
        EXPECT_EQ(sprite->getSpriteFrame(), shown[size_t(c.picture)].get())
            << c.frames << " frames of " << c.dt << " s, " << c.count << " pictures of " << c.delay << " s";
    }
}

TEST_F(ActionsTest, CallbackMayRemoveItsOwnNode) {
    RefPtr<Node> parent(Node::create());
    Node* child = Node::create();
    parent->addChild(child);
    bool after = false;
    // The delay ends on frame 6, and the node is then removed while its own sequence is being
    // stepped. The test holds only a plain pointer to the child, so it must not use it after that.
    child->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([child] { child->removeFromParent(); }),
                                      CallFunc::create([&] { after = true; }), MoveBy::create(1, {5, 5})));
    // A second action on the same node: the removal has to drop this one too, not just the
    // sequence the callback belongs to, for the manager to end up empty.
    child->runAction(RotateBy::create(1, 10));
    frames(6);
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_FALSE(after);  // the rest of a stopped sequence never runs
    EXPECT_EQ(Director::get().getActionManager().size(), 0u);
    // Steps the manager again after the removal, so that anything it still kept for the removed
    // child would be used here.
    frames(6);
}

TEST_F(ActionsTest, ActionsRunFromACallbackStepFromTheNextFrame) {
    RefPtr<Node> other(Node::create());
    // Starts actions while the manager is in the middle of an update, one on another node and one
    // on the node being stepped.
    node->runAction(CallFunc::create([&] {
        other->runAction(MoveBy::create(0.1, {6, 0}));
        node->runAction(MoveBy::create(0.1, {0, 6}));
    }));
    frames(1);
    EXPECT_EQ(other->getPosition(), Vec2(0, 0));
    // The new action counts as running at once, though it has not moved its node yet. Its first
    // step comes in the next frame: 6 * (1/60) / 0.1 = 1.
    EXPECT_EQ(other->getNumberOfRunningActions(), 1);
    frames(1);
    EXPECT_NEAR(other->getPositionX(), 1, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 1, 1e-4);
}

TEST_F(ActionsTest, StopAllActionsAndTheCountOfRunningOnes) {
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(RotateBy::create(2, 60));
    Action* fade = node->runAction(FadeOut::create(0.5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 3);
    frames(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);  // the fade has ended
    (void)fade;
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // Stopping leaves the node where the move had brought it, halfway, and neither finishes the
    // move nor takes it back.
    Vec2 at = node->getPosition();
    frames(30);
    EXPECT_EQ(node->getPosition(), at);

    Action* move = node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(RotateBy::create(2, 60));
    // Stops just the action passed in; the turn on the same node goes on and is the one still
    // counted.
    node->stopAction(move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}
