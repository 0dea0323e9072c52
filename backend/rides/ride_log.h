// RideLog: counts the rides of a session and keeps each one's score, by
// watching the scenes the director runs (a ride starts with the fade that
// brings it in and ends at its crash). It also folds the ride's state hash
// (ride/ride_state_hash.h) of every frame a ride runs into one number for
// the session, which a recording keeps with its stats.
#pragma once

#include <cstdint>
#include <vector>

#include "ride/ride_state_hash.h"

namespace engine {
class Director;
}

namespace desktop {

class RideLog {
public:
    // Call once after every frame.
    void watch(const engine::Director& director);

    int rides() const { return rides_; }
    const std::vector<int>& scores() const { return scores_; }  // of the rides that ended
    // The ride state of every frame a ride ran, folded; and how many frames.
    uint64_t stateHash() const { return stateHash_; }
    uint64_t rideFrames() const { return rideFrames_; }

private:
    const void* current_ = nullptr;  // the ride being watched (only compared)
    bool ended_ = false;
    int rides_ = 0;
    std::vector<int> scores_;
    uint64_t stateHash_ = lanehop::kStateHashStart;
    uint64_t rideFrames_ = 0;
};

}  // namespace desktop
