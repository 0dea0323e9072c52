// Key controls: which gesture each key makes on each screen.
#include "app/key_controls.h"

#include "engine/input/event_dispatcher.h"
#include "engine/runner/director.h"
#include "engine/scene/node.h"

namespace lanehop {
namespace {

using engine::Key;

// Lets gestureFor choose without touching the input queue and play act without knowing the screen;
// None carries a dropped key between them.
enum class Gesture { None, Lane, Jump, Back, Next, Play };

// The gesture of a key, per screen.
Gesture gestureFor(KeyScreen screen, Key key) {
    switch (screen) {
    case KeyScreen::Ride:
        switch (key) {
        case Key::Left: case Key::A: case Key::PadLeft: case Key::PadRight: case Key::PadUp: case Key::PadDown:
            return Gesture::Lane;
        case Key::Right: case Key::D: case Key::Up: case Key::Space: case Key::PadA:
            return Gesture::Jump;
        default:
            return Gesture::None;
        }
    case KeyScreen::Carousel:
        switch (key) {
        case Key::Left: case Key::PadLeft: return Gesture::Back;
        case Key::Right: case Key::PadRight: return Gesture::Next;
        case Key::Enter: case Key::PadA: return Gesture::Play;
        default: return Gesture::None;
        }
    case KeyScreen::Results:
        // The || binds tighter than ?:, so either key gives Play.
        return key == Key::Enter || key == Key::PadA ? Gesture::Play : Gesture::None;
    }
    // Every case above returns on all its paths, so only a value outside the enumerators gets
    // here.
    return Gesture::None;
}

void play(Gesture gesture) {
    engine::InputQueue& input = engine::Director::get().getInputQueue();
    switch (gesture) {
    case Gesture::Lane: input.playTap(KeyGestures::kLaneTap); break;
    case Gesture::Jump: input.playTap(KeyGestures::kJumpTap); break;
    case Gesture::Play: input.playTap(KeyGestures::kPlayTap); break;
    // A finger moving right steps back, one moving left steps on.
    case Gesture::Back: input.playSwipe(KeyGestures::kSwipeStart, +KeyGestures::kSwipeLength); break;
    // With a length of 100 the finger goes from x 320 to 220; only the sign differs from Back,
    // which ends at 420.
    case Gesture::Next: input.playSwipe(KeyGestures::kSwipeStart, -KeyGestures::kSwipeLength); break;
    case Gesture::None: break;
    }
}

}  // namespace

void listenForKeys(engine::Node* screen, KeyScreen kind) {
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    // The kind is captured by value because the lambda runs on later key presses, after this
    // function has returned.
    keys->onKeyPressed = [kind](Key key) { play(gestureFor(kind, key)); };
    // Tied to the screen's node, so the dispatcher forgets the listener once that node leaves the
    // tree.
    engine::Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, screen);
}

}  // namespace lanehop
