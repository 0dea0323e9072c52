// The store itself, on either database: checks claimed under leases (one
// holder at a time, taken over once a lease runs out, a verdict only from
// the holder), a ride kept and ranked once, and the sweep of what no
// answer needs.
#include <gtest/gtest.h>

#include "server/board_periods.h"
#include "server/sql_store.h"
#include "server_fixture.h"

namespace servertest {
namespace {

using server::Period;
using server::RideCheck;
using server::SqlStore;
using server::Store;

// Drives the store directly, with no server process. Most calls take the time as an argument, so
// leases run out and days pass without any waiting. A check goes through a fixed path: its token
// is dealt, it is added, a named holder claims it until a given time, and that holder decides it.
// An accepted check becomes a ride that boards and ranks can show, and the sweep later clears what
// is out of date.
class SqlStoreTest : public ::testing::TestWithParam<std::string> {
protected:
    // Opened here and not in a constructor so that a failed assertion keeps the test body from
    // running with a null store.
    void SetUp() override {
        std::string error;
        store = SqlStore::open(database.db, error);
        ASSERT_TRUE(store) << error;
    }
    // Everything but score and time follows from the id: "a" gives player "Pa", token "token-a"
    // and "replay a". The token dealt for a check has to use the same names.
    RideCheck check(const std::string& id, int score, int64_t received) {
        RideCheck c;
        c.id = id;
        c.score = score;
        c.frames = 600;
        c.player = "P" + id;
        c.tokenId = "token-" + id;
        c.received = received;
        c.replay = "replay " + id;
        return c;
    }
    void dealToken(const std::string& id, const std::string& player) {
        server::RideToken t;
        t.id = id;
        t.player = player;
        t.issued = 1;
        // Issued at 1 and expiring at twice kNow, the token is valid at all times these tests use,
        // so expiry plays no part in them.
        t.expires = kNow * 2;
        store->addToken(t);
    }
    static constexpr int64_t kNow = 1800000000000;  // ms
    TempFolder folder;
    TestDatabase database{GetParam(), folder};
    // Declared last, so the store is closed before its database is dropped.
    std::unique_ptr<SqlStore> store;
};
LANEHOP_ON_BOTH_DATABASES(SqlStoreTest);

TEST_P(SqlStoreTest, AClaimIsHeldByOneServerUntilItsLeaseRunsOutAndOnlyTheHolderDecides) {
    for (const char* id : {"a", "b"}) {
        dealToken("token-" + std::string(id), "P" + std::string(id));
        // "a" is received at kNow - 2 and "b" at kNow - 1, which makes "a" the older and the first
        // to be claimed.
        store->addCheck(check(id, 10, kNow - (id[0] == 'a' ? 2 : 1)));
    }
    // The oldest first; one holder each; none left while both are held.
    const auto first = store->claimCheck("one", kNow, kNow + 1000);
    const auto second = store->claimCheck("two", kNow, kNow + 1000);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->id, "a");
    EXPECT_EQ(second->id, "b");
    // Both leases last until kNow + 1000, so at kNow + 500 there is nothing to hand out.
    EXPECT_FALSE(store->claimCheck("three", kNow + 500, kNow + 1500));
    // "one" renews; "two" falls silent, and "three" takes its ride over.
    store->renewLeases("one", kNow + 3000);
    // At kNow + 2000 the lease on "a" has been extended to kNow + 3000, while the one on "b" ended
    // at kNow + 1000.
    const auto taken = store->claimCheck("three", kNow + 2000, kNow + 3000);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->id, "b");
    // "two" still has its copy of the check, but the store goes by the present holder, not by who
    // once claimed it.
    EXPECT_EQ(store->decide(*second, "two", true, "", ""), Store::Decided::LeaseLost);
    EXPECT_FALSE(store->ride("b")) << "the lost lease's verdict changes nothing";
    EXPECT_EQ(store->decide(*taken, "three", true, "", ""), Store::Decided::Accepted);
    EXPECT_EQ(store->decide(*taken, "three", true, "", ""), Store::Decided::LeaseLost) << "decided once";
    EXPECT_EQ(store->decide(*first, "one", false, "score", "the replay gives another score"), Store::Decided::Refused);
    // Two checks decided, one ride: the refused "a" leaves its verdict and reason but no ride.
    EXPECT_EQ(store->rideCount(), 1);
    EXPECT_EQ(store->latestCheck("a")->reason, "score");
    EXPECT_EQ(store->latestCheck("b")->state, RideCheck::State::Accepted);
    EXPECT_EQ(store->pendingCount(), 0);
    const auto board = store->board(Period{"all", 0}, 0, 100);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].id, "b");
}

TEST_P(SqlStoreTest, ATokenRanksTheFirstRideKeptWithItOnly) {
    dealToken("shared", "Pa");
    RideCheck one = check("a", 10, kNow), two = check("a2", 20, kNow);
    // check() would give each its own token, and the second the player "Pa2"; both are made to
    // match the one token dealt.
    one.tokenId = two.tokenId = "shared";
    two.player = "Pa";
    store->addCheck(one);
    store->addCheck(two);
    // One holder may have several checks at once. Both were received at the same time, so which
    // comes first is not settled, and the lines below mostly go by c1 and c2 instead of by id.
    const auto c1 = store->claimCheck("s", kNow, kNow + 1000), c2 = store->claimCheck("s", kNow, kNow + 1000);
    ASSERT_TRUE(c1 && c2);
    EXPECT_EQ(store->decide(*c1, "s", true, "", ""), Store::Decided::Accepted);
    // The verifier's verdict is yes, but the token was used up by the first ride, so the store
    // itself turns this into a refusal with the reason "token".
    EXPECT_EQ(store->decide(*c2, "s", true, "", ""), Store::Decided::Refused);
    EXPECT_EQ(store->latestCheck(c2->id)->reason, "token");
    EXPECT_EQ(store->rankOf(Period{"all", 0}, "Pa", 10, kNow, c1->id), 1);
}

TEST_P(SqlStoreTest, TheSweepForgetsOldVerdictsAndPastPeriodsButNoRideOrPendingCheck) {
    const int64_t day = 86400000, old = kNow - 10 * day;
    dealToken("token-old", "Pold");
    dealToken("token-new", "Pnew");
    store->addCheck(check("old", 5, old));
    store->addCheck(check("new", 7, kNow));
    store->addCheck(check("waiting", 9, old));
    auto c = store->claimCheck("s", old, kNow + 1000);  // the oldest: "old" or "waiting"
    ASSERT_TRUE(c);
    // "old" and "waiting" were received at the same moment. If "waiting" came first it is now
    // held, so the next claim gives "old".
    if (c->id != "old") c = store->claimCheck("s", old, kNow + 1000);
    ASSERT_EQ(c->id, "old");
    ASSERT_EQ(store->decide(*c, "s", true, "", ""), Store::Decided::Accepted);
    // A lease end of 0 is already past, so whatever "s" still holds can be claimed again.
    store->renewLeases("s", 0);  // let "waiting" go
    // "waiting" is older than "new" and comes first. The loop leaves it held but undecided and
    // claims again until "new" turns up.
    auto n = store->claimCheck("s", kNow, kNow + 1000);
    while (n && n->id != "new") n = store->claimCheck("s", kNow, kNow + 1000);
    ASSERT_TRUE(n);
    ASSERT_EQ(store->decide(*n, "s", true, "", ""), Store::Decided::Accepted);

    // Verdicts are kept for 7 days. "old" lies 10 days back and is past that, "new" is not, and
    // "waiting" has no verdict at all.
    store->sweep(kNow, 7 * day);
    EXPECT_FALSE(store->latestCheck("old")) << "decided ten days ago";
    EXPECT_TRUE(store->ride("old")) << "the ride itself is kept";
    EXPECT_TRUE(store->latestCheck("new"));
    EXPECT_TRUE(store->latestCheck("waiting")) << "still pending";
    // The zeros are placeholders; periodStart writes the start of the day that contains the given
    // time into each.
    Period today{"day", 0}, oldDay{"day", 0};
    server::periodStart("day", kNow, today.start);
    server::periodStart("day", old, oldDay.start);
    EXPECT_TRUE(store->bestOf("Pnew", today));
    EXPECT_FALSE(store->bestOf("Pold", oldDay)) << "a past day's board is no more asked for";
    // The sweep removed the entry for the past day, but the best of all time from the same ride
    // remains.
    EXPECT_TRUE(store->bestOf("Pold", Period{"all", 0}));
}

}  // namespace
}  // namespace servertest
