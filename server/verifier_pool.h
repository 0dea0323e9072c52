// VerifierPool: worker processes that replay rides, one ride at a time
// each, fed over pipes. The game's random source and services are one per
// process, so processes (not threads) keep rides from mixing their draws.
// A worker that crashes or overruns its time is killed and replaced, and
// its ride is refused with the reason. The queue is bounded: a full queue
// turns new rides away rather than growing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/desktop/ride_replayer.h"

namespace server {

struct Verdict {
    // Played: figures hold what the replay gave. Otherwise the ride could
    // not be checked: reason and error say why.
    bool played = false;
    desktop::RideFigures figures;
    std::string reason, error;
    double seconds = 0;  // the verification's time
};

class VerifierPool {
public:
    struct Job {
        std::string replay;   // its text
        uint64_t frames = 0;  // what it claims, for its time limit
        std::function<void(const Verdict&)> done;  // on a pool thread
    };

    // `command`: the verifier's program and arguments. A ride of F frames
    // may take `baseTime` plus F ms: far more than any machine needs (the
    // game replays tens of thousands of frames a second), so only a stuck
    // or runaway worker meets it.
    VerifierPool(std::vector<std::string> command, int workers, size_t queueBound,
                 std::chrono::milliseconds baseTime = std::chrono::milliseconds(20000));
    ~VerifierPool();  // the queue's jobs are dropped, the workers ended
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    // False when the queue is full.
    bool submit(Job job);
    size_t queued();
    int workers() const { return int(threads_.size()); }

private:
    struct Worker;
    void serve(int index);
    Verdict verify(Worker& worker, const Job& job);

    std::vector<std::string> command_;
    size_t bound_;
    std::chrono::milliseconds baseTime_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
