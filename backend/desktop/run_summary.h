// The one line of JSON a headless run ends with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct RunSummary {
    uint64_t frames = 0;
    int rides = 0;
    std::vector<int> scores;
    int coins = 0;
    int best = 0;
};

// {"frames":N,"rides":N,"scores":[...],"coins":N,"best":N}
std::string summaryJson(const RunSummary& summary);

}  // namespace desktop
