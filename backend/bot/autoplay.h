// Autoplay: a bot that plays through the screens on its own -- home, ride,
// results, again, and every third time the shop (where it steps the
// carousel, buys what it can afford and chooses it) -- so long unattended
// runs exercise the whole game. In the ride it dodges by what lies ahead
// (ride_pilot.h) until it tires at a score drawn for each ride (70 to 199).
//
// It plays through touches only, as a player would, and its only chance is
// its own generator (seeded), so the game's random draws stay the game's.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "app/key_controls.h"
#include "engine/input/input_event.h"

namespace engine {
class Director;
class InputQueue;
class Scene;
}
namespace lanehop {
class GameScene;
}

namespace desktop {

class Autoplay {
public:
    explicit Autoplay(uint32_t seed = 1);
    // Appends this frame's touches; call once before every frame.
    void think(engine::Director& director, std::vector<engine::InputEvent>& out);

    // The screens' buttons, in design points; play and the ride's two
    // halves are where the keys tap too.
    static constexpr engine::Vec2 kPlay = lanehop::KeyGestures::kPlayTap;
    static constexpr engine::Vec2 kShop{557, 45};
    static constexpr engine::Vec2 kBuyOrSelect{320, 350};
    static constexpr engine::Vec2 kLane = lanehop::KeyGestures::kLaneTap;
    static constexpr engine::Vec2 kJump = lanehop::KeyGestures::kJumpTap;

private:
    void ride(lanehop::GameScene& ride, engine::InputQueue& input, std::vector<engine::InputEvent>& out);
    void menu(engine::Scene* scene, engine::InputQueue& input, std::vector<engine::InputEvent>& out);
    void tap(engine::Vec2 at, engine::InputQueue& input, std::vector<engine::InputEvent>& out);
    void swipeLeft(engine::InputQueue& input, std::vector<engine::InputEvent>& out);

    std::minstd_rand random_;
    const void* screen_ = nullptr;  // the scene being played (only compared)
    int framesOnScreen_ = 0;
    int step_ = 0;                  // how far the screen's little script has got
    bool visitShop_ = false;
    int results_ = 0;               // results screens seen
    int tiredAt_ = 0;               // the score at which this ride stops dodging
    int framesIntoJump_ = -1;
    std::vector<engine::InputEvent> ending_;  // touches to end on the next frame
};

}  // namespace desktop
