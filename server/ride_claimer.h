// RideClaimer: this server's share of the rides waiting to be checked. It
// claims pending checks from the store (any server may have received
// them) while its verifiers have room, under a lease it renews while it
// holds them; has each replayed; and writes the verdict back, keeping an
// accepted ride. A server that dies mid-check renews nothing, so its lease
// runs out and another server (or it, started again) claims the ride.
// Now and then it also sweeps the store of what no answer needs any more.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "server/metrics.h"
#include "server/store.h"
#include "server/verifier_pool.h"

namespace server {

// Why a replay's verdict refuses a ride with these claims: a reason (one
// word) and a line, or an empty reason when the ride is what it claims.
void refusalOf(const Verdict& verdict, const RideCheck& check, std::string& reason, std::string& error);

class RideClaimer {
public:
    RideClaimer(Store& store, VerifierPool& verifiers, Metrics& metrics, std::chrono::milliseconds lease);
    // Stops claiming, and waits for the rides in hand to be decided.
    ~RideClaimer();
    RideClaimer(const RideClaimer&) = delete;
    RideClaimer& operator=(const RideClaimer&) = delete;

    // A check may be waiting (one was added here or elsewhere).
    void wake();
    int inHand();
    int verifiers() const { return verifiers_.workers(); }

private:
    void run();
    void verified(const RideCheck& check, const Verdict& verdict);
    // The store failed: one line now and then, and a pause.
    void storeFailed(const std::exception& e);

    Store& store_;
    VerifierPool& verifiers_;
    Metrics& metrics_;
    const std::chrono::milliseconds lease_;
    const std::string owner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false, woken_ = false;
    int inHand_ = 0;
    std::chrono::steady_clock::time_point lastComplaint_{};
    std::thread thread_;
};

}  // namespace server
