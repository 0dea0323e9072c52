// The input queue: frames, order within a frame, key gestures, the
// recorder's view and the touch id ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_queue.h"
#include "engine/runner/director.h"
#include "engine/context/engine.h"
#include "engine/scene/node.h"

using namespace engine;

namespace {

using Kind = InputEvent::Kind;

// A scene whose one listener logs "<phase> <id> <frame>" for every touch.
class InputQueueTest : public ::testing::Test {
protected:
    // Must stay above scene: members are built in declaration order and destroyed in reverse, so
    // the engine exists before Scene::create() runs and outlives the reference to the scene.
    Engine engine_;  // this test's own context; its scenes go with it
    void SetUp() override {
        Director::get().runWithScene(scene.get());
        EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch* t, Event*) {
            note("began", t);
            // Returning true claims the touch, so its later phases are logged too.
            return true;
        };
        l->onTouchMoved = [this](Touch* t, Event*) { note("moved", t); };
        l->onTouchEnded = [this](Touch* t, Event*) { note("ended", t); };
        Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, scene.get());
    }

    InputQueue& queue() { return Director::get().getInputQueue(); }
    // Keys reach the running scene through a key listener.
    void onKey(std::function<void(Key)> handler) {
        // The handler runs while the queue is handing out a frame's input, so a gesture it asks
        // for joins a frame already under way.
        EventListenerKeyboard* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = std::move(handler);
        Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene.get());
    }
    void note(const char* phase, Touch* t) {
        // The frame number is read at delivery, not at push: touch 5 arriving in frame 2 gives
        // "began 5 2".
        log.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                      std::to_string(Director::get().getTotalFrames()));
    }
    void frames(int n) {
        // One call is one turn of the loop with a fixed step. It advances the frame count unless
        // the animation is stopped.
        for (int i = 0; i < n; ++i) Director::get().mainLoop(1.0 / 60, false);
    }

    RefPtr<Scene> scene{Scene::create()};
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(InputQueueTest, EventsWaitForTheirFrameAndKeepTheirOrderWithinIt) {
    // Pushed for frames 3, 2, 3, 2 on purpose: delivery must sort by frame, yet keep began before
    // ended within one.
    queue().push(3, InputEvent::touch(Kind::TouchBegan, 7, {1, 1}));
    queue().push(2, InputEvent::touch(Kind::TouchBegan, 5, {1, 1}));
    queue().push(3, InputEvent::touch(Kind::TouchEnded, 7, {1, 1}));
    queue().push(2, InputEvent::touch(Kind::TouchEnded, 5, {1, 1}));
    frames(1);
    EXPECT_TRUE(log.empty()) << "nothing is due in frame 1";
    frames(2);
    EXPECT_EQ(log, (Log{"began 5 2", "ended 5 2", "began 7 3", "ended 7 3"}));
    EXPECT_EQ(queue().pending(), 0u);
}

TEST_F(InputQueueTest, AKeyPlaysItsGestureInTheSameFrameAfterTheFramesOtherInput) {
    onKey([this](Key key) {
        if (key == Key::Space) queue().playTap({1, 1});
        if (key == Key::Left) queue().playSwipe({1, 1}, -100);
    });
    // The key goes in ahead of touch 0, yet the log below has touch 0 first, because the tap it
    // sets off is played after the frame's queued input.
    queue().push(1, InputEvent::keyPress(Key::Space));
    queue().push(1, InputEvent::touch(Kind::TouchBegan, 0, {1, 1}));
    queue().push(4, InputEvent::keyPress(Key::Left));
    // Six turns are just enough: the swipe begins in frame 4, moves in 5 and ends in 6.
    frames(6);
    // Gesture ids count up from 1 << 20 = 1048576, so the tap takes that one and the swipe, asked
    // for later, takes 1048577.
    const int tap = 1 << 20, swipe = tap + 1;
    EXPECT_EQ(log, (Log{"began 0 1", "began " + std::to_string(tap) + " 1", "ended " + std::to_string(tap) + " 2",
                        "began " + std::to_string(swipe) + " 4", "moved " + std::to_string(swipe) + " 5",
                        "ended " + std::to_string(swipe) + " 6"}));
}

TEST_F(InputQueueTest, TheObserverSeesEverythingAndKnowsTheGesturesOfKeys) {
    std::vector<std::string> recorded;
    queue().setObserver([&recorded](uint64_t frame, const InputEvent& e, bool made) {
        // The key test comes first, so a key press is recorded as "key" whatever made says.
        recorded.push_back(std::to_string(frame) + (e.kind == Kind::KeyPressed ? " key" : made ? " made" : " touch"));
    });
    onKey([this](Key) { queue().playTap({1, 1}); });
    queue().push(1, InputEvent::keyPress(Key::Enter));
    queue().push(2, InputEvent::touch(Kind::TouchBegan, 0, {1, 1}));
    frames(3);
    // The tap begins in frame 1 right after its key and ends in frame 2, behind the touch pushed
    // for that frame.
    EXPECT_EQ(recorded, (Log{"1 key", "1 made", "2 touch", "2 made"}));
    EXPECT_EQ(log.size(), 3u) << "the tap's two phases and the touch";
}

TEST_F(InputQueueTest, InputWaitsWhileTheFrameLoopIsStopped) {
    // No frame has run yet, so nextFrame() is 1 here.
    queue().push(queue().nextFrame(), InputEvent::touch(Kind::TouchBegan, 0, {1, 1}));
    Director::get().stopAnimation();
    frames(5);
    EXPECT_TRUE(log.empty());
    Director::get().startAnimation();
    frames(1);
    // The five stopped turns counted no frames, so the touch still arrives in frame 1.
    EXPECT_EQ(log, (Log{"began 0 1"}));
}

TEST(InputQueueIds, EachSourceHasItsOwnRange) {
    InputQueue queue;
    struct Case { TouchSource source; int first; };
    const Case cases[] = {{TouchSource::Finger, 1}, {TouchSource::Gesture, 1 << 20}, {TouchSource::Bot, 1 << 21}};
    for (const Case& c : cases) {
        EXPECT_EQ(queue.allocateTouchId(c.source), c.first);
        // A second id from the same source follows directly, and asking one source does not move
        // another's count.
        EXPECT_EQ(queue.allocateTouchId(c.source), c.first + 1);
    }
    // Two finger ids are already taken, so without the reset the next would be 3.
    queue.clear();
    EXPECT_EQ(queue.allocateTouchId(TouchSource::Finger), 1) << "a new session starts the ranges again";
}

}  // namespace
