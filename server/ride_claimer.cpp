// RideClaimer: one thread that claims and renews; the verdicts come back on
// the verifier pool's threads.
#include "server/ride_claimer.h"

#include <unistd.h>

#include <cstdio>

#include "server/api_answers.h"
#include "server/crypto.h"
#include "server/sql_database.h"

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// How often an idle claimer looks for rides nobody was told of (a lease
// that ran out, a notification lost while the database restarted).
constexpr std::chrono::milliseconds kIdleLook{250};
// How often each server sweeps the store, and how long a decided check is
// kept for its sender's status (a week: a phone offline for days still
// hears its ride's verdict).
constexpr std::chrono::minutes kSweepEvery{10};
constexpr int64_t kKeepDecidedMs = 7LL * 24 * 3600 * 1000;

}  // namespace

void refusalOf(const Verdict& verdict, const RideCheck& check, std::string& reason, std::string& error) {
    const desktop::RideFigures& f = verdict.figures;
    reason.clear();
    error.clear();
    if (!verdict.played) reason = verdict.reason, error = verdict.error;
    else if (!f.ended) reason = "past_end", error = "the ride goes on past the replay's end";
    else if (int64_t(f.frames) != check.frames) reason = "frames", error = "the replay's ride ends at another frame";
    else if (f.score != check.score) reason = "score", error = "the replay gives another score";
    else if (f.coins != check.coins) reason = "coins", error = "the replay gives other coins";
}

RideClaimer::RideClaimer(Store& store, VerifierPool& verifiers, Metrics& metrics, std::chrono::milliseconds lease)
    : store_(store),
      verifiers_(verifiers),
      metrics_(metrics),
      lease_(lease),
      owner_(std::to_string(getpid()) + "-" + toHex(randomBytes(6))) {
    if (verifiers_.workers() > 0) thread_ = std::thread([this] { run(); });
}

RideClaimer::~RideClaimer() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
    lock.unlock();
    if (thread_.joinable()) thread_.join();
    lock.lock();
    changed_.wait(lock, [this] { return inHand_ == 0; });
}

void RideClaimer::wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
    changed_.notify_all();
}

int RideClaimer::inHand() {
    std::lock_guard<std::mutex> lock(mutex_);
    return inHand_;
}

void RideClaimer::storeFailed(const std::exception& e) {
    const auto now = Clock::now();
    if (now - lastComplaint_ > std::chrono::seconds(10)) {
        std::fprintf(stderr, "lanehop-server: rides wait: %s\n", e.what());
        lastComplaint_ = now;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; });
}

void RideClaimer::run() {
    Clock::time_point renewed = Clock::now(), swept = Clock::now() - kSweepEvery + std::chrono::seconds(30);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Room for one more, or the leases due: else wait.
            changed_.wait_until(lock, renewed + lease_ / 3,
                                [this] { return stopping_ || inHand_ < verifiers_.workers(); });
            if (stopping_) return;
        }
        try {
            if (Clock::now() >= renewed + lease_ / 3) {
                if (inHand() > 0) store_.renewLeases(owner_, nowMs() + lease_.count());
                renewed = Clock::now();
            }
            if (Clock::now() >= swept + kSweepEvery) {
                swept = Clock::now();
                store_.sweep(nowMs(), kKeepDecidedMs);
            }
            if (inHand() >= verifiers_.workers()) continue;
            const int64_t now = nowMs();
            std::optional<RideCheck> check = store_.claimCheck(owner_, now, now + lease_.count());
            if (!check) {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait_for(lock, kIdleLook, [this] { return stopping_ || woken_; });
                woken_ = false;
                continue;
            }
            if (store_.ride(check->id)) {
                // Kept already (sent with other claims and accepted): no
                // need to replay it again.
                if (store_.decide(*check, owner_, true, "", "") != Store::Decided::LeaseLost)
                    store_.announceDecided(check->id);
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++inHand_;
            }
            VerifierPool::Job job;
            job.replay = check->replay;
            job.frames = uint64_t(check->frames);
            job.done = [this, held = *check](const Verdict& verdict) { verified(held, verdict); };
            if (!verifiers_.submit(std::move(job))) {
                // Its lease runs out and it is claimed again.
                std::lock_guard<std::mutex> lock(mutex_);
                --inHand_;
            }
        } catch (const std::exception& e) {
            storeFailed(e);
        }
    }
}

void RideClaimer::verified(const RideCheck& check, const Verdict& verdict) {
    metrics_.verified(verdict.seconds);
    std::string reason, error;
    refusalOf(verdict, check, reason, error);
    try {
        const Store::Decided decided = store_.decide(check, owner_, reason.empty(), reason, error);
        if (decided == Store::Decided::Accepted) metrics_.accepted();
        if (decided == Store::Decided::Refused) metrics_.refused(reason.empty() ? "token" : reason);
        // (LeaseLost: another server holds it now, and decides.) Counted,
        // then told, so the sender's answer comes after the count.
        if (decided != Store::Decided::LeaseLost) store_.announceDecided(check.id);
    } catch (const std::exception& e) {
        // Not decided: its lease runs out and it is checked again.
        std::fprintf(stderr, "lanehop-server: ride %s not decided: %s\n", check.id.c_str(), e.what());
    }
    std::lock_guard<std::mutex> lock(mutex_);
    --inHand_;
    changed_.notify_all();
}

}  // namespace server
