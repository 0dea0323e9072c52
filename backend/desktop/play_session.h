// PlaySession: what the desktop program needs of the game beyond the app
// itself -- the autoplay bot, and the count of rides and their scores. The
// desktop back-end calls it through its game hooks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/bot/autoplay.h"
#include "backend/rides/ride_log.h"
#include "app/saved_keys.h"
#include "engine/runner/director.h"
#include "engine/store/user_default.h"
#include "ride/game_scene.h"

namespace desktop {

class PlaySession {
public:
    explicit PlaySession(uint32_t botSeed = 1) : bot_(botSeed) {}

    void botInput(std::vector<engine::InputEvent>& out) { bot_.think(director(), out); }
    void frameDone() { rides_.watch(director()); }
    // A new ride through the play buttons' fade.
    void startRide() { director().replaceScene(lanehop::GameScene::scene(), 1.0); }
    int rides() const { return rides_.rides(); }
    std::vector<int> scores() const { return rides_.scores(); }
    // "ride state hash H over N ride frames": H folds every frame's ride state.
    std::string stats() const {
        char line[80];
        std::snprintf(line, sizeof line, "ride state hash %016llx over %llu ride frames",
                      (unsigned long long)rides_.stateHash(), (unsigned long long)rides_.rideFrames());
        return line;
    }
    int coins() const { return lanehop::keys::money(); }
    int best() const { return lanehop::keys::best(); }

private:
    // The session plays on the engine alive at each call (a test may make
    // several, one after another).
    static engine::Director& director() { return engine::Director::get(); }

    Autoplay bot_;
    RideLog rides_;
};

}  // namespace desktop
