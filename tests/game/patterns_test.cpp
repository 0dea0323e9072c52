// The eight obstacle patterns, the pick among them and the street tint. Each
// case fixes the draws that decide the pattern by finding a generator state whose draws
// have the wanted remainders; the draws left free (box heights and
// pictures) are checked against their ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "ride_fixture.h"

using namespace lanehop;

namespace {

using engine::Vec2;

// One wanted draw: its remainder by `mod` must be one of `allowed` (empty: any).
struct Draw {
    int mod;
    std::vector<int> allowed;
};

// A full 48-bit generator state whose next draws fit, one per Draw, in
// order. (srand48 fixes the low 16 bits of the state, which leaves only four
// sequences of even and odd draws; seed48 sets all of it.)
struct State {
    unsigned short words[3];
};

void use(State s) { seed48(s.words); }

State stateFor(const std::vector<Draw>& draws) {
    for (uint64_t i = 1; i < 20000000; ++i) {
        const uint64_t mixed = i * 0x9E3779B97F4A7C15ull;
        State s{{static_cast<unsigned short>(mixed >> 16), static_cast<unsigned short>(mixed >> 32), static_cast<unsigned short>(mixed >> 48)}};
        use(s);
        bool fits = true;
        for (const Draw& d : draws) {
            const int r = int(lrand48() % d.mod);
            if (!d.allowed.empty() && std::find(d.allowed.begin(), d.allowed.end(), r) == d.allowed.end()) {
                fits = false;
                break;
            }
        }
        if (fits) return s;
    }
    ADD_FAILURE() << "no state fits";
    return {{1, 2, 3}};
}

// The opening of a lane pattern: g, lane, coin row, n.
std::vector<Draw> opening(int g, int lane, int coinRow, int n) {
    return {{2, {g - 2}}, {2, {lane}}, {2, {coinRow}}, {3, {n - 1}}};
}

// A coin row of `count` coins: each coin i needs draw % 3 + 4 > i, the row
// ends at the first draw that fails.
std::vector<Draw> coinRow(int count) {
    std::vector<Draw> draws;
    for (int i = 0; i <= count && i < 7; ++i) {
        std::vector<int> allowed;
        for (int r = 0; r < 3; ++r)
            if ((r + 4 > i) == (i < count)) allowed.push_back(r);
        draws.push_back({3, allowed});
    }
    return draws;
}

// A run of `count` holes: hole j needs draw % 3 + 1 > j.
std::vector<Draw> holeRun(int count) {
    std::vector<Draw> draws;
    for (int j = 0; j <= count; ++j) {
        std::vector<int> allowed;
        for (int r = 0; r < 3; ++r)
            if ((r + 1 > j) == (j < count)) allowed.push_back(r);
        draws.push_back({3, allowed});
    }
    return draws;
}

std::vector<Draw> operator+(std::vector<Draw> a, const std::vector<Draw>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Placed {
    int type;
    float x;
    float yLow, yHigh;  // the same for a fixed height
    int tag;
};

struct PatternCase {
    const char* name;
    int pattern;  // index in the script
    std::vector<Draw> draws;
    std::vector<Placed> items;
    float nextAfter;  // nextPatternAt - distance; 0: declines and leaves the mark
};

std::vector<Placed> coins(int count, int lane) {
    std::vector<Placed> row;
    const float y = lane == 0 ? 76 : 6;
    for (int i = 0; i < count; ++i) row.push_back({Item::Coin, 1000.0f + 150 * i, y, y, lane + 1});
    return row;
}

std::vector<Placed> operator+(std::vector<Placed> a, const std::vector<Placed>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<PatternCase>& cases() {
    static const std::vector<PatternCase> all = {
        {"box pile g2 n1", 0, opening(2, 0, 0, 1),
         {{Item::Box, 1000, 10, 29, 1}, {Item::Box, 1020, 10, 29, 1}}, 1650},
        {"box piles g3 n3 lane 2 with four coins", 0, opening(3, 1, 1, 3) + coinRow(4),
         coins(4, 1) + std::vector<Placed>{{Item::Box, 1000, 80, 99, 2}, {Item::Box, 1030, 80, 99, 2}, {Item::Box, 1020, 80, 99, 2},
                                           {Item::Box, 1250, 80, 99, 2}, {Item::Box, 1280, 80, 99, 2}, {Item::Box, 1270, 80, 99, 2},
                                           {Item::Box, 1500, 80, 99, 2}, {Item::Box, 1530, 80, 99, 2}, {Item::Box, 1520, 80, 99, 2}},
         2200},
        {"boxes across", 1, {{4, {1}}}, {{Item::Box, 1000, 80, 99, 2}, {Item::Box, 1000, 10, 29, 1}}, 600},
        {"boxes across declined", 1, {{4, {0, 2, 3}}}, {}, 0},
        {"two road blocks lane 2 with six coins", 2, opening(2, 1, 1, 2) + coinRow(6),
         coins(6, 1) + std::vector<Placed>{{Item::RoadBlock, 1000, 93, 93, 2}, {Item::RoadBlock, 1250, 93, 93, 2}}, 1550},
        {"road blocks across", 3, {{4, {1}}}, {{Item::RoadBlock, 1000, 93, 93, 2}, {Item::RoadBlock, 1000, 23, 23, 1}}, 600},
        {"road blocks across declined", 3, {{4, {0, 2, 3}}}, {}, 0},
        {"three trash bins lane 1", 4, opening(3, 0, 0, 3),
         {{Item::TrashBin, 1000, 72, 72, 1}, {Item::TrashBin, 1250, 72, 72, 1}, {Item::TrashBin, 1500, 72, 72, 1}}, 2000},
        {"three holes spaced as one, five coins", 5, opening(2, 0, 1, 1) + coinRow(5) + holeRun(3),
         coins(5, 0) + std::vector<Placed>{{Item::Hole, 1000, 6, 6, 1}, {Item::Hole, 1300, 6, 6, 1}, {Item::Hole, 1600, 6, 6, 1}}, 1550},
        {"one hole spaced as three", 5, opening(2, 1, 0, 3) + holeRun(1), {{Item::Hole, 1000, 76, 76, 2}}, 2150},
        {"holes across", 6, {{4, {1}}}, {{Item::Hole, 1000, 76, 76, 2}, {Item::Hole, 1000, 6, 6, 1}}, 600},
        {"holes across declined", 6, {{4, {0, 2, 3}}}, {}, 0},
        {"two cars lane 2", 7, opening(2, 1, 0, 2), {{Item::Car, 1000, 100, 100, 2}, {Item::Car, 1500, 100, 100, 2}}, 2200},
    };
    return all;
}

class PatternsTest : public ridetest::RideTest {};

TEST_F(PatternsTest, EachPatternPlacesItsItemsTagsLayersAndNextMark) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    for (const PatternCase& c : cases()) {
        SCOPED_TRACE(c.name);
        for (const auto& item : ride->items) item->removeFromParent();
        ride->items.clear();
        ride->distance = 4321;
        ride->nextPatternAt = 4000;
        use(stateFor(c.draws));
        ride->script.at(size_t(c.pattern))();

        ASSERT_EQ(ride->items.size(), c.items.size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            const Placed& want = c.items[i];
            Item* got = ride->items[i].get();
            SCOPED_TRACE(i);
            EXPECT_EQ(got->getType(), want.type);
            EXPECT_EQ(got->getPositionX(), want.x);
            EXPECT_GE(got->getPositionY(), want.yLow);
            EXPECT_LE(got->getPositionY(), want.yHigh);
            EXPECT_EQ(got->getPositionY(), float(int(got->getPositionY())));  // whole draws
            EXPECT_EQ(got->getTag(), want.tag);
            EXPECT_EQ(got->getParent(), ride->trackLayer);
            EXPECT_EQ(got->getLocalZOrder(), want.tag == 1 ? 4 : -1);
            EXPECT_EQ(got->getColor(), ride->_getColor());
        }
        EXPECT_EQ(ride->nextPatternAt, c.nextAfter == 0 ? 4000.0f : 4321 + c.nextAfter);
    }
}

TEST_F(PatternsTest, CreateItemRunsTheScriptEntryOfItsDraw) {
    GameScene* ride = startRide(1);
    std::vector<int> ran;
    for (int k = 0; k < 8; ++k) ride->script[size_t(k)] = [&ran, k] { ran.push_back(k); };
    for (int k = 0; k < 8; ++k) {
        use(stateFor({{8, {k}}}));
        ride->_createItem();
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(PatternsTest, CoinRowsLieInTheFreeLaneAndStartWithTheObstacles) {
    GameScene* ride = startRide(1);
    withoutPatterns(ride);
    for (long seed = 1; seed <= 60; ++seed) {
        for (const auto& item : ride->items) item->removeFromParent();
        ride->items.clear();
        srand48(seed);
        const size_t lanePatterns[] = {0, 2, 4, 5, 7};
        ride->script[lanePatterns[seed % 5]]();
        float firstObstacleX = 0, coinY = -1;
        int obstacleTag = 0, coinTag = 0, coinsSeen = 0;
        for (const auto& item : ride->items) {
            if (item->getType() == Item::Coin) {
                if (coinsSeen++ == 0) {
                    EXPECT_EQ(item->getPositionX(), 1000);
                }
                coinY = item->getPositionY();
                coinTag = item->getTag();
            } else if (firstObstacleX == 0) {
                firstObstacleX = item->getPositionX();
                obstacleTag = item->getTag();
            }
        }
        EXPECT_EQ(firstObstacleX, 1000) << seed;
        if (coinsSeen == 0) continue;
        EXPECT_GE(coinsSeen, 4) << seed;
        EXPECT_LE(coinsSeen, 6) << seed;
        // Drawn in lane 2 (y 76) when the obstacles are in lane 1, and the
        // other way round, carrying the obstacles' tag.
        EXPECT_EQ(coinY == 76, obstacleTag == 1) << seed;
        EXPECT_EQ(coinY == 6, obstacleTag == 2) << seed;
        EXPECT_EQ(coinTag, obstacleTag) << seed;
    }
}

TEST_F(PatternsTest, TintFollowsTheAmbience) {
    GameScene* ride = startRide(1);
    struct Case { int ambience; engine::Color3B colour; };
    const Case cases[] = {{0, {255, 255, 255}}, {1, {186, 205, 255}}, {2, {253, 212, 212}}, {3, {249, 180, 180}},
                          {4, {150, 150, 150}}, {5, {255, 255, 255}}, {-1, {255, 255, 255}}};
    for (const Case& c : cases) {
        ride->ambience = c.ambience;
        EXPECT_EQ(ride->_getColor(), c.colour) << c.ambience;
    }
    ride->ambience = 4;
    use(stateFor(opening(2, 0, 1, 1) + coinRow(4)));
    ride->script[2]();
    ASSERT_FALSE(ride->items.empty());
    for (const auto& item : ride->items) EXPECT_EQ(item->getColor(), engine::Color3B(150, 150, 150));
}

}  // namespace
