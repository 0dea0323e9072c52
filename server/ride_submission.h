// What a client sends of a ride (POST /api/v1/rides), read and checked
// before anything is replayed: the body's JSON strictly (an object of
// exactly "replay", "score", "coins" and "frames"), then the replay text
// itself. Cheap refusals come here; the replay decides the rest.
#pragma once

#include <cstdint>
#include <string>

#include "backend/rides/replay.h"

namespace server {

constexpr size_t kMostRideBodyBytes = 256 * 1024;
constexpr uint64_t kMostRideFrames = 108000;  // 30 minutes at 60 frames a second

struct RideSubmission {
    // Bad: the body is not the API's (400). Refused: it is, but the ride
    // cannot be ranked (422, with a reason).
    enum class Verdict { Ok, Bad, Refused } verdict = Verdict::Bad;
    std::string reason;   // refused: one word (the API's reason)
    std::string error;    // one line for a person
    std::string text;     // the replay text as sent
    desktop::Replay replay;
    int score = 0, coins = 0;
    uint64_t frames = 0;
    int vehicle = 0;      // the one the ride's saved game rides
};

RideSubmission readRideSubmission(const std::string& body);

}  // namespace server
