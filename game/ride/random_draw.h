// The game's one random source: POSIX lrand48 (non-negative, 31 bits). One
// call is one draw; the game never seeds it, so tests may (srand48) and get
// the same ride again.
#pragma once

#include <cstdlib>

namespace lanehop {

// One draw, its remainder by n (0 .. n - 1). The draw is taken even when n is
// not positive (then 0 comes back), so a picture of an odd size never shifts
// the order of the draws that follow, nor divides by zero.
inline int randomBelow(int n) {
    long draw = lrand48();
    return n > 0 ? int(draw % n) : 0;
}

}  // namespace lanehop
