// Metrics: the server's counters, shown in Prometheus' text format at
// /metrics: requests by route and status, the verify queue's length, the
// verify time as a histogram, rides accepted and refused by reason, and
// what the HTTP front refused or closed itself, by reason.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace server {

class Metrics {
public:
    void request(const std::string& route, int status);
    void verified(double seconds);
    void accepted();
    void refused(const std::string& reason);
    // A request the front answered itself (431, 411, 400, 413) and closed.
    void frontRefused(const std::string& reason);
    // A connection the front closed: a deadline passed, or too many open.
    void frontClosed(const std::string& reason);
    // The text of /metrics; `queueLength` is read as it is written.
    std::string text(size_t queueLength);

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, int>, uint64_t> requests_;
    std::map<std::string, uint64_t> refused_, frontRefused_, frontClosed_;
    uint64_t accepted_ = 0;
    static constexpr int kBuckets = 10;
    uint64_t buckets_[kBuckets] = {};
    uint64_t verifyCount_ = 0;
    double verifySum_ = 0;
};

}  // namespace server
