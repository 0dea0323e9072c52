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

enum class Screen { Ride, Carousel, Results, Other };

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
    return Gesture::None;
}

}  // namespace

void KeyControls::press(Key key) {
    switch (gestureFor(runningScreen(), key)) {
    case Gesture::Lane: tap(kLaneTap); break;
    case Gesture::Jump: tap(kJumpTap); break;
    case Gesture::Play: tap(kPlayTap); break;
    // A finger moving right steps back, one moving left steps on.
    case Gesture::Back: swipe(+kSwipeLength); break;
    case Gesture::Next: swipe(-kSwipeLength); break;
    case Gesture::None: break;
    }
}

void KeyControls::pump(std::vector<engine::InputEvent>& out) {
    size_t kept = 0;
    for (Planned& p : planned_) {
        if (p.due <= pumps_) out.push_back(p.event);
        else planned_[kept++] = p;
    }
    planned_.resize(kept);
    ++pumps_;
}

void KeyControls::tap(engine::Vec2 at) {
    using Kind = engine::InputEvent::Kind;
    int id = nextTouchId_++;
    planned_.push_back({pumps_, engine::InputEvent::touch(Kind::TouchBegan, id, at)});
    planned_.push_back({pumps_ + 1, engine::InputEvent::touch(Kind::TouchEnded, id, at)});
}

void KeyControls::swipe(float dx) {
    using Kind = engine::InputEvent::Kind;
    int id = nextTouchId_++;
    engine::Vec2 end = kSwipeStart + engine::Vec2(dx, 0);
    planned_.push_back({pumps_, engine::InputEvent::touch(Kind::TouchBegan, id, kSwipeStart)});
    planned_.push_back({pumps_ + 1, engine::InputEvent::touch(Kind::TouchMoved, id, end)});
    planned_.push_back({pumps_ + 2, engine::InputEvent::touch(Kind::TouchEnded, id, end)});
}

}  // namespace desktop
