// The state of the game's random source, POSIX lrand48 (48 bits, kept as
// three 16-bit words, low word first), read and put back. A ride replay
// carries it: every draw of the ride follows from it.
#pragma once

#include <array>
#include <cstdint>

namespace desktop {

using RandomState = std::array<uint16_t, 3>;

RandomState randomState();
void setRandomState(const RandomState& state);

}  // namespace desktop
