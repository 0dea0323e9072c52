// The ride's state as one number: a hash of everything a frame of the ride
// moves or counts (the track, the rider, every item, the flying trash, the
// rain), bit for bit. Two rides that hash the same after every frame ran
// the same; a replay that hashes differently at some frame went another way
// there. Box2D tests its world's determinism the same way.
#pragma once

#include <cstdint>

namespace lanehop {

class GameScene;

uint64_t rideStateHash(const GameScene& ride);

// Folds one frame's hash into a running one (FNV-1a over its bytes), so a
// whole ride or session is one number that changes if any frame does.
uint64_t foldStateHash(uint64_t running, uint64_t frameHash);
constexpr uint64_t kStateHashStart = 14695981039346656037ull;  // FNV-1a's offset basis

}  // namespace lanehop
