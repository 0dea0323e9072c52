// The verifier pool with stand-in verifiers (small shell programs that
// speak its protocol): a worker that dies or hangs is killed and replaced,
// and its ride refused with the reason; a full queue turns rides away.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "server/verifier_pool.h"

namespace {

using server::Verdict;
using server::VerifierPool;

// Answers each ride with fixed figures, dies on a ride that says "crash"
// and stops answering on one that says "hang".
const std::vector<std::string> kStandIn = {
    "/bin/sh", "-c",
    "while read word size; do ride=$(dd bs=1 count=\"$size\" 2>/dev/null); case $ride in "
    "*crash*) kill -KILL $$ ;; *hang*) exec sleep 60 ;; *) echo \"figures 1 478 6 2\" ;; esac; done"};

Verdict verify(VerifierPool& pool, const std::string& replay) {
    std::promise<Verdict> verdict;
    VerifierPool::Job job;
    job.replay = replay;
    job.frames = 478;
    job.done = [&verdict](const Verdict& v) { verdict.set_value(v); };
    EXPECT_TRUE(pool.submit(std::move(job)));
    return verdict.get_future().get();
}

TEST(VerifierPool, ACrashedOrStuckVerifierIsReplacedAndItsRideRefused) {
    VerifierPool pool(kStandIn, 1, 4, std::chrono::milliseconds(500));
    struct Case {
        const char* replay;
        bool played;
        const char* reason;
    };
    const Case cases[] = {
        {"a ride", true, ""},
        {"a ride that makes it crash", false, "verifier_crashed"},
        {"the next ride, on a new verifier", true, ""},
        {"a ride that makes it hang", false, "verifier_timeout"},
        {"the ride after that", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replay);
        const auto start = std::chrono::steady_clock::now();
        const Verdict v = verify(pool, c.replay);
        EXPECT_EQ(v.played, c.played);
        EXPECT_EQ(v.reason, c.reason);
        if (v.played) {
            EXPECT_TRUE(v.figures.ended);
            EXPECT_EQ(v.figures.frames, 478u);
            EXPECT_EQ(v.figures.score, 6);
            EXPECT_EQ(v.figures.coins, 2);
        } else {
            EXPECT_FALSE(v.error.empty());
        }
        // A stuck verifier is given its time and no more (the limit plus
        // the frames' share), not the minute it would sleep.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
}

TEST(VerifierPool, AFullQueueTurnsRidesAway) {
    VerifierPool pool(kStandIn, 1, 2, std::chrono::milliseconds(20000));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The one verifier held by a job whose answer waits; two fill the queue.
    int accepted = 0;
    for (int i = 0; i < 6; ++i) {
        VerifierPool::Job job;
        job.replay = "ride " + std::to_string(i);
        job.done = [released](const Verdict&) { released.wait(); };
        accepted += pool.submit(std::move(job));
    }
    EXPECT_GE(accepted, 2);
    EXPECT_LE(accepted, 3);
    EXPECT_LE(pool.queued(), 2u);
    release.set_value();
}

}  // namespace
