// RateLimiter: a token bucket per name (an address, a player): `rate`
// requests a second on average, `burst` at once. Buckets that have filled
// up again are forgotten, so memory follows the active names only.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}
    // False when `name` has no request left now (seconds, any clock).
    bool allow(const std::string& name, double now);

private:
    struct Bucket {
        double tokens;
        double at;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    double lastSweep_ = 0;
};

}  // namespace server
