// A small fixed-seed generator so that scattered details (tufts, bricks,
// stars) come out the same on every bake.
#pragma once

#include <cstdint>

namespace baker {

class Scatter {
 public:
  explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  // A value in [lo, hi).
  double between(double lo, double hi) {
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((state_ >> 8) / 16777216.0);
  }

 private:
  uint32_t state_;
};

}  // namespace baker
