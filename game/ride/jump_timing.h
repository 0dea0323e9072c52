// The rider's jump: how high it rises and how long it takes. The jump lasts
// factor x 0.5 s, the factor falling as the base speed rises; the control
// that starts a jump and the autoplay bot that plans one both read it here.
#pragma once

namespace lanehop {

constexpr float kJumpHeight = 200;  // in the track's units, along +y

struct JumpTiming {
    float fromSpeed;
    float factor;
};
// The highest threshold the base speed reaches wins; below them all, kSlowJumpFactor.
constexpr JumpTiming kJumpTimings[] = {{27.5f, 0.8f}, {23.5f, 0.9f}, {20.5f, 1.05f}};
constexpr float kSlowJumpFactor = 1.2f;

inline float jumpFactor(float baseSpeed) {
    for (const JumpTiming& timing : kJumpTimings)
        if (baseSpeed >= timing.fromSpeed) return timing.factor;
    return kSlowJumpFactor;
}

}  // namespace lanehop
