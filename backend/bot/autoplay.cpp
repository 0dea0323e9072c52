// Autoplay: the screens' little scripts, and the ride handed to the pilot.
#include "backend/bot/autoplay.h"

#include "backend/bot/ride_pilot.h"
#include "engine/runner/director.h"
#include "menus/home_scene.h"
#include "menus/score_scene.h"
#include "menus/shop_scene.h"
#include "ride/bike.h"
#include "ride/game_scene.h"

namespace desktop {

namespace {

// Frames a screen is left alone before the bot acts (the fade in, the
// logo's flight, a look at the results).
constexpr int kHomeWait = 40;
constexpr int kResultsWait = 90;
constexpr int kShopStepEvery = 40;
constexpr int kShopEvery = 3;  // every third results screen goes through the shop
// The bot dodges well enough to ride for ever, which would leave the other
// screens unplayed: each ride it stops dodging at a score drawn from this
// range, and the next obstacle ends the ride.
constexpr int kTiredFrom = 70, kTiredSpread = 130;

}  // namespace

Autoplay::Autoplay(uint32_t seed) : random_(seed) {}

void Autoplay::think(engine::Director& director, std::vector<engine::InputEvent>& out) {
    out.insert(out.end(), ending_.begin(), ending_.end());
    ending_.clear();
    if (director.isInTransition()) {
        // Touches are dropped meanwhile. Every change of screen passes
        // here, so forgetting the screen now makes the next one new even
        // when it lands at the old one's address.
        screen_ = nullptr;
        return;
    }
    engine::Scene* scene = director.getRunningScene();
    if (scene != screen_) {
        screen_ = scene;
        framesOnScreen_ = 0;
        step_ = 0;
        framesIntoJump_ = -1;
        tiredAt_ = kTiredFrom + int(random_() % kTiredSpread);
    }
    ++framesOnScreen_;
    if (auto* game = dynamic_cast<lanehop::GameScene*>(scene)) ride(*game, director.getInputQueue(), out);
    else menu(scene, director.getInputQueue(), out);
}

void Autoplay::ride(lanehop::GameScene& ride, engine::InputQueue& input, std::vector<engine::InputEvent>& out) {
    if (!ride.isAlive || !ride.bike || ride.score >= tiredAt_) return;
    if (framesIntoJump_ >= 0) {
        ++framesIntoJump_;
        if (framesIntoJump_ > 2 && ride.bike->getNumberOfRunningActions() == 0) framesIntoJump_ = -1;
    }
    pilot::Move move = pilot::decide(pilot::look(ride, framesIntoJump_));
    if (move == pilot::Move::Lane || move == pilot::Move::LaneAndJump) tap(kLane, input, out);
    if (move == pilot::Move::Jump || move == pilot::Move::LaneAndJump) {
        tap(kJump, input, out);
        framesIntoJump_ = 0;
    }
}

void Autoplay::menu(engine::Scene* scene, engine::InputQueue& input, std::vector<engine::InputEvent>& out) {
    if (dynamic_cast<lanehop::HomeScene*>(scene)) {
        if (framesOnScreen_ == kHomeWait) tap(visitShop_ ? kShop : kPlay, input, out);
    } else if (dynamic_cast<lanehop::ScoreScene*>(scene)) {
        if (framesOnScreen_ == kResultsWait) {
            visitShop_ = ++results_ % kShopEvery == 0;
            tap(visitShop_ ? kShop : kPlay, input, out);
        }
    } else if (dynamic_cast<lanehop::ShopScene*>(scene)) {
        // Step on once, buy it if the coins allow, choose it, ride.
        if (framesOnScreen_ % kShopStepEvery != 0) return;
        visitShop_ = false;
        switch (step_++) {
        case 0: swipeLeft(input, out); break;
        case 1: tap(kBuyOrSelect, input, out); break;  // buys a locked one, or chooses an unlocked one
        case 2: tap(kBuyOrSelect, input, out); break;  // chooses the one just bought
        default: tap(kPlay, input, out); break;
        }
    }
}

void Autoplay::tap(engine::Vec2 at, engine::InputQueue& input, std::vector<engine::InputEvent>& out) {
    using Kind = engine::InputEvent::Kind;
    int id = input.allocateTouchId(engine::TouchSource::Bot);
    out.push_back(engine::InputEvent::touch(Kind::TouchBegan, id, at));
    ending_.push_back(engine::InputEvent::touch(Kind::TouchEnded, id, at));
}

void Autoplay::swipeLeft(engine::InputQueue& input, std::vector<engine::InputEvent>& out) {
    using Kind = engine::InputEvent::Kind;
    int id = input.allocateTouchId(engine::TouchSource::Bot);
    const engine::Vec2 from = lanehop::KeyGestures::kSwipeStart, to = from - engine::Vec2(120, 0);
    out.push_back(engine::InputEvent::touch(Kind::TouchBegan, id, from));
    // Moved and ended together on the next frame: one step needs only the move.
    ending_.push_back(engine::InputEvent::touch(Kind::TouchMoved, id, to));
    ending_.push_back(engine::InputEvent::touch(Kind::TouchEnded, id, to));
}

}  // namespace desktop
