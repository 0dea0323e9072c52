// RidePilot: tries each move on the next second of the ride and keeps the
// one that lives longest, preferring to do nothing, then a lane change, then
// a jump.
#include "backend/bot/ride_pilot.h"

#include <algorithm>

#include "ride/bike.h"
#include "ride/game_scene.h"
#include "ride/item.h"
#include "ride/item_kinds.h"
#include "ride/jump_timing.h"
#include "ride/street_layout.h"

namespace desktop::pilot {
namespace {

constexpr int kLookAhead = 70;       // frames tried ahead (a jump is 36)
constexpr float kMargin = 6;         // points of room kept around every obstacle
constexpr int kLastMoment = 3;       // frames before a hit when any move beats none

bool laneOneAfter(const Situation& s, Move move) {
    bool change = move == Move::Lane || move == Move::LaneAndJump;
    return change ? !s.onLaneOne : s.onLaneOne;
}

// The first frame (1..kLookAhead) in which the rider is hit after `move`,
// or kLookAhead + 1 when it is not.
int firstHit(const Situation& s, Move move) {
    bool laneOne = laneOneAfter(s, move);
    bool jumpNow = move == Move::Jump || move == Move::LaneAndJump;
    float baseY = laneOne ? 0 : lanehop::kLaneGap;
    for (int k = 1; k <= kLookAhead; ++k) {
        float lift = 0;
        if (jumpNow) lift = jumpHeight(k, s.jumpFrames);
        else if (s.framesIntoJump >= 0) lift = jumpHeight(s.framesIntoJump + k, s.jumpFrames);
        engine::Vec2 rider(s.riderX + s.speed * k, baseY + lift);  // items slide left: the rider slides right instead
        for (const Thing& t : s.things) {
            if (t.coin || t.inLaneOne != laneOne) continue;
            engine::Rect room(t.box.minX() - kMargin, t.box.minY() - kMargin, t.box.size.width + 2 * kMargin,
                              t.box.size.height + 2 * kMargin);
            if (room.containsPoint(rider)) return k;
        }
    }
    return kLookAhead + 1;
}

}  // namespace

float jumpHeight(int frame, int frames) {
    if (frame <= 0 || frame >= frames) return 0;
    float t = float(frame) / float(frames);
    return lanehop::kJumpHeight * 4 * t * (1 - t);
}

Move decide(const Situation& s) {
    int stay = firstHit(s, Move::None);
    if (stay > kLookAhead) return Move::None;
    bool canJump = s.framesIntoJump < 0;
    const Move tries[] = {Move::Lane, Move::Jump, Move::LaneAndJump};
    Move best = Move::None;
    int bestHit = stay;
    for (Move move : tries) {
        if (!canJump && move != Move::Lane) continue;
        int hit = firstHit(s, move);
        if (hit > kLookAhead) return move;  // clear for the whole second
        if (hit > bestHit) best = move, bestHit = hit;
    }
    // Nothing clears it yet: wait for a better moment, unless the hit is upon us.
    return stay <= kLastMoment ? best : Move::None;
}

Situation look(const lanehop::GameScene& ride, int framesIntoJump) {
    Situation s;
    s.riderX = ride.bike ? ride.bike->getPosition().x : 0;
    s.onLaneOne = ride.onLaneOne;
    s.speed = ride.speed;
    // The ride's jump timing: f x 0.5 s with f from the base speed.
    float f = lanehop::jumpFactor(ride.baseSpeed);
    s.jumpFrames = int(f * 0.5f * 60 + 0.5f);
    s.framesIntoJump = framesIntoJump;
    s.things.reserve(ride.items.size());
    for (const auto& item : ride.items) {
        if (item->getPosition().x < s.riderX - 400) continue;  // behind the rider
        bool coin = lanehop::isCoin(item->getType());
        // Obstacles count in the lane of their tag; coins carry the other lane's tag.
        bool tagOne = item->getTag() == 1;
        s.things.push_back({item->getBoundingBox(), coin ? !tagOne : tagOne, coin});
    }
    return s;
}

}  // namespace desktop::pilot
