// The summary line of a headless run.
#include "backend/desktop/run_summary.h"

namespace desktop {

// Joins the fields by hand, with a comma before each score but the first: scores 3 and 5 give
// [3,5], and no scores give [].
std::string summaryJson(const RunSummary& s) {
    std::string scores;
    for (size_t i = 0; i < s.scores.size(); ++i) scores += (i ? "," : "") + std::to_string(s.scores[i]);
    return "{\"frames\":" + std::to_string(s.frames) + ",\"rides\":" + std::to_string(s.rides) + ",\"scores\":[" +
           scores + "],\"coins\":" + std::to_string(s.coins) + ",\"best\":" + std::to_string(s.best) + "}";
}

}  // namespace desktop
