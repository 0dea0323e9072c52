// RideLog: counts the rides of a session and keeps each one's score, by
// watching the scenes the director runs (a ride starts with the fade that
// brings it in and ends at its crash).
#pragma once

#include <vector>

namespace desktop {

class RideLog {
public:
    // Call once after every frame.
    void watch();

    int rides() const { return rides_; }
    const std::vector<int>& scores() const { return scores_; }  // of the rides that ended

private:
    const void* current_ = nullptr;  // the ride being watched (only compared)
    bool ended_ = false;
    int rides_ = 0;
    std::vector<int> scores_;
};

}  // namespace desktop
