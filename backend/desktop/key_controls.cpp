// KeyControls: which gesture each key makes on each screen.
#include "backend/desktop/key_controls.h"

#include "engine/runner/director.h"
#include "menus/home_scene.h"
#include "menus/score_scene.h"
#include "menus/shop_scene.h"
#include "ride/game_scene.h"

namespace desktop {

namespace {

using engine::Key;

// A key becomes a touch in three steps: the type of the running scene gives a Screen, the screen
// and key together give a Gesture, and press() queues that gesture as a tap or swipe at a fixed
// point. The screen is looked up afresh at each press and nothing is kept between presses, so a
// key's meaning follows the scene: Left changes lane in the ride but steps back in the carousel.
enum class Screen { Ride, Carousel, Results, Other };

// A scene of another type gives Other, and so does no scene at all, since dynamic_cast of a null
// pointer yields null.
Screen runningScreen() {
    engine::Scene* scene = engine::Director::get().getRunningScene();
    if (dynamic_cast<lanehop::GameScene*>(scene)) return Screen::Ride;
    if (dynamic_cast<lanehop::HomeScene*>(scene) || dynamic_cast<lanehop::ShopScene*>(scene)) return Screen::Carousel;
    if (dynamic_cast<lanehop::ScoreScene*>(scene)) return Screen::Results;
    return Screen::Other;
}

enum class Gesture { None, Lane, Jump, Back, Next, Play };

// The gesture of a key, per screen.
Gesture gestureFor(Screen screen, Key key) {
    switch (screen) {
    case Screen::Ride:
        switch (key) {
        case Key::Left: case Key::A: case Key::PadLeft: case Key::PadRight: case Key::PadUp: case Key::PadDown:
            return Gesture::Lane;
        case Key::Right: case Key::D: case Key::Up: case Key::Space: case Key::PadA:
            return Gesture::Jump;
        default:
            return Gesture::None;
        }
    case Screen::Carousel:
        switch (key) {
        case Key::Left: case Key::PadLeft: return Gesture::Back;
        case Key::Right: case Key::PadRight: return Gesture::Next;
        case Key::Enter: case Key::PadA: return Gesture::Play;
        default: return Gesture::None;
        }
    case Screen::Results:
        return key == Key::Enter || key == Key::PadA ? Gesture::Play : Gesture::None;
    case Screen::Other:
        return Gesture::None;
    }
    // Each case above returns, so only a value outside the enum gets here.
    return Gesture::None;
}

}  // namespace

void KeyControls::press(Key key) {
    engine::InputQueue& input = engine::Director::get().getInputQueue();
    switch (gestureFor(runningScreen(), key)) {
    case Gesture::Lane: input.playTap(kLaneTap); break;
    case Gesture::Jump: input.playTap(kJumpTap); break;
    case Gesture::Play: input.playTap(kPlayTap); break;
    // A finger moving right steps back, one moving left steps on.
    case Gesture::Back: input.playSwipe(kSwipeStart, +kSwipeLength); break;
    // Both swipes start at the same point; the sign of the length alone sets the direction.
    case Gesture::Next: input.playSwipe(kSwipeStart, -kSwipeLength); break;
    case Gesture::None: break;
    }
}

}  // namespace desktop
