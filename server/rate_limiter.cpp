// RateLimiter: refill, take one, now and then forget the full buckets.
#include "server/rate_limiter.h"

#include <algorithm>

namespace server {

bool RateLimiter::allow(const std::string& name, double now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (now - lastSweep_ > 60) {
        // A bucket that would be full by now is the same as a new one, so erasing it changes no
        // answer.
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = std::min(burst_, it->second.tokens + (now - it->second.at) * rate_) >= burst_ ? buckets_.erase(it)
                                                                                                 : std::next(it);
        lastSweep_ = now;
    }
    auto [it, made] = buckets_.try_emplace(name, Bucket{burst_, now});
    Bucket& b = it->second;
    // With rate 2 and burst 5, 0.5 tokens left a second ago are now 2.5; this call takes one and
    // leaves 1.5.
    b.tokens = std::min(burst_, b.tokens + (now - b.at) * rate_);
    b.at = now;
    // The refill is already stored, so a refused call loses none of it.
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace server
