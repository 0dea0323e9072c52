// RideLog: rides and their scores.
#include "backend/rides/ride_log.h"

#include "engine/runner/director.h"
#include "ride/game_scene.h"

namespace desktop {

void RideLog::watch(const engine::Director& director) {
    // While a ride fades in it already runs, so the incoming scene counts first.
    lanehop::GameScene* ride = dynamic_cast<lanehop::GameScene*>(director.getIncomingScene());
    if (!ride) ride = dynamic_cast<lanehop::GameScene*>(director.getRunningScene());
    if (!ride) return;
    // A ride that is alive after the watched one ended is a new one, even
    // at the old one's address.
    if (ride != current_ || (ended_ && ride->isAlive)) {
        current_ = ride;
        ended_ = false;
        ++rides_;
    }
    stateHash_ = lanehop::foldStateHash(stateHash_, lanehop::rideStateHash(*ride));
    ++rideFrames_;
    if (!ended_ && !ride->isAlive) {
        ended_ = true;
        scores_.push_back(ride->score);
    }
}

}  // namespace desktop
