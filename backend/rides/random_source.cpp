// lrand48's state through seed48, which sets a new state and hands back the
// old one; reading it puts the old one straight back. seed48 also sets the
// generator's multiplier and addend to their defaults, which the game never
// changes.
#include "backend/rides/random_source.h"

#include <cstdlib>

namespace desktop {

RandomState randomState() {
    unsigned short scratch[3] = {0, 0, 0};
    const unsigned short* old = seed48(scratch);
    RandomState state = {old[0], old[1], old[2]};
    setRandomState(state);
    return state;
}

void setRandomState(const RandomState& state) {
    unsigned short words[3] = {state[0], state[1], state[2]};
    seed48(words);
}

}  // namespace desktop
