// Metrics: counters under one lock, written out on demand.
#include "server/metrics.h"

#include <cstdio>

namespace server {
namespace {

// The verify time's bucket bounds, in seconds.
constexpr double kBounds[] = {0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

// Six significant digits at most, with no trailing zeros: 0.025 gives "0.025" and 10 gives "10",
// while 1234567 gives "1.23457e+06". The whole-number counters go through std::to_string instead,
// so they stay exact.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

// A pair not seen before starts at zero in the map. Entries are never removed, so each distinct
// route and status given here stays a line of /metrics for the object's life.
void Metrics::request(const std::string& route, int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[{route, status}];
}

void Metrics::verified(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The buckets are cumulative as they are filled: 0.3 s adds one to each of the five bounds
    // from 0.5 to 10, and 12 s to none of them, showing only in verifyCount_. kBuckets has to
    // match the length of kBounds.
    for (int i = 0; i < kBuckets; ++i)
        if (seconds <= kBounds[i]) ++buckets_[i];
    ++verifyCount_;
    verifySum_ += seconds;
}

void Metrics::accepted() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++accepted_;
}

void Metrics::refused(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++refused_[reason];
}

void Metrics::frontRefused(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++frontRefused_[reason];
}

void Metrics::frontClosed(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++frontClosed_[reason];
}

std::string Metrics::text(size_t queueLength) {
    // Held until the whole text is built, so the histogram's buckets, sum and count come from the
    // same moment. The recording methods wait meanwhile, and calling one from here would deadlock,
    // as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    out += "# HELP lanehop_requests_total HTTP requests by route and status.\n";
    out += "# TYPE lanehop_requests_total counter\n";
    // The map's order keeps a route's statuses together. Labels here and below go between the
    // quotes as they are, so a quote, backslash or newline in one would break the format.
    for (const auto& [key, count] : requests_)
        out += "lanehop_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
               std::to_string(count) + "\n";
    out += "# HELP lanehop_verify_queue_length Rides waiting for a verifier.\n";
    out += "# TYPE lanehop_verify_queue_length gauge\n";
    out += "lanehop_verify_queue_length " + std::to_string(queueLength) + "\n";
    out += "# HELP lanehop_verify_seconds Time to replay and check a ride.\n";
    out += "# TYPE lanehop_verify_seconds histogram\n";
    // No running total is needed here, since verified() already counted each ride in every bucket
    // that holds it.
    for (int i = 0; i < kBuckets; ++i)
        out += "lanehop_verify_seconds_bucket{le=\"" + number(kBounds[i]) + "\"} " + std::to_string(buckets_[i]) + "\n";
    // The format wants the +Inf bucket equal to the count, so both are written from verifyCount_.
    out += "lanehop_verify_seconds_bucket{le=\"+Inf\"} " + std::to_string(verifyCount_) + "\n";
    out += "lanehop_verify_seconds_sum " + number(verifySum_) + "\n";
    out += "lanehop_verify_seconds_count " + std::to_string(verifyCount_) + "\n";
    out += "# HELP lanehop_rides_accepted_total Rides whose replay gave what was sent.\n";
    out += "# TYPE lanehop_rides_accepted_total counter\n";
    out += "lanehop_rides_accepted_total " + std::to_string(accepted_) + "\n";
    out += "# HELP lanehop_rides_refused_total Rides refused, by reason.\n";
    out += "# TYPE lanehop_rides_refused_total counter\n";
    // A reason has no line until it first occurs; the HELP and TYPE lines are written regardless.
    for (const auto& [reason, count] : refused_)
        out += "lanehop_rides_refused_total{reason=\"" + reason + "\"} " + std::to_string(count) + "\n";
    out += "# HELP lanehop_front_refused_total Requests the HTTP front refused itself, by reason.\n";
    out += "# TYPE lanehop_front_refused_total counter\n";
    for (const auto& [reason, count] : frontRefused_)
        out += "lanehop_front_refused_total{reason=\"" + reason + "\"} " + std::to_string(count) + "\n";
    out += "# HELP lanehop_front_closed_total Connections the HTTP front closed, by reason.\n";
    out += "# TYPE lanehop_front_closed_total counter\n";
    for (const auto& [reason, count] : frontClosed_)
        out += "lanehop_front_closed_total{reason=\"" + reason + "\"} " + std::to_string(count) + "\n";
    return out;
}

}  // namespace server
