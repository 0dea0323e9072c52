// The end of a run: the crash picture, the advertisement, the recording hook
// and the hand-over to the results screen; and screenshots of a ride.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/advertising.h"
#include "app/inapp.h"
#include "app/saved_keys.h"
#include "menus/score_scene.h"
#include "ride_fixture.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using ridetest::store;

// Writes down the platform calls of a run end, in order.
class CallLog : public Advertising {
public:
    // Both registrations are global and keep a pointer to this object, so the log has to exist
    // before the ride whose calls it collects. Every hook other than StopRecord is dropped.
    CallLog() {
        Advertising::install(this);
        Inapp::setObserver([this](Inapp::Hook hook, int) {
            if (hook == Inapp::Hook::StopRecord) calls.push_back("stopRecord");
        });
    }
    // The observer captured `this`, and the log lives on the test's stack. Clearing both
    // registrations here keeps a later ride from calling into a dead object.
    ~CallLog() override {
        Advertising::install(nullptr);
        Inapp::setObserver(nullptr);
    }
    void showInterstitial() override {
        // The text records the moment as well as the call: an incoming scene means that the switch
        // to the results had already begun, and a plain "ad" means that it had not.
        calls.push_back(engine::Director::get().getIncomingScene() ? "ad after the results" : "ad");
    }
    std::vector<std::string> calls;
};

class RunEndTest : public ridetest::RideTest {
protected:
    // Crashes the ride into `type` on the next frame.
    void crashInto(GameScene* ride, int type) {
        // Patterns and movement are switched off first, so the placed item is what ends the ride,
        // at a known spot and on a known frame.
        withoutPatterns(ride);
        standStill(ride);
        place(ride, type, {0, 0}, 1);
        runner.step(1);
        // A fatal assertion returns without a value, so this helper has to be void; a failure
        // leaves the helper, not the calling test.
        ASSERT_FALSE(ride->isAlive);
    }
};

TEST_F(RunEndTest, ResultsComeFourTenthsAfterACrashAndSevenTenthsAfterAHole) {
    struct Case { int type; int frames; };
    // Frames are counted at 60 a second from the crash frame, which crashInto has already stepped:
    // 0.4 s is 24 frames and 0.7 s is 42.
    for (Case c : {Case{Item::Box, 24}, Case{Item::Car, 24}, Case{Item::RoadBlock, 24}, Case{Item::TrashBin, 24}, Case{Item::Hole, 42}}) {
        GameScene* ride = startRide(1);
        crashInto(ride, c.type);
        // Stopping one frame short pins the delay from both sides. For a box, nothing may be
        // incoming after 23 frames and the results must be incoming after the 24th.
        runner.step(c.frames - 1);
        EXPECT_EQ(incoming(), nullptr) << c.type;
        runner.step(1);
        EXPECT_NE(dynamic_cast<ScoreScene*>(incoming()), nullptr) << c.type;
        runner.step(60);  // the 1 s fade
        EXPECT_NE(dynamic_cast<ScoreScene*>(engine::Director::get().getRunningScene()), nullptr) << c.type;
    }
}

TEST_F(RunEndTest, OneAdvertisementPerRideEndThenTheRecordingStops) {
    for (bool record : {true, false}) {
        store().setBoolForKey(keys::RECORD, record);
        CallLog log;
        GameScene* ride = startRide(1);
        runner.step(5);
        EXPECT_TRUE(log.calls.empty());
        crashInto(ride, Item::RoadBlock);
        // One frame before the results are due, so an advertisement shown right at the crash would
        // already be in the log.
        runner.step(23);
        EXPECT_TRUE(log.calls.empty());
        runner.step(1);
        // The fade takes 60 of these frames; the other 30 give a repeated call time to show up.
        runner.step(90);
        // Comparing whole vectors checks number, order and moment together: a second
        // advertisement, a recording stopped first or an "ad after the results" would each fail.
        const std::vector<std::string> expected = record ? std::vector<std::string>{"ad", "stopRecord"} : std::vector<std::string>{"ad"};
        EXPECT_EQ(log.calls, expected) << record;
    }
}

TEST_F(RunEndTest, ResultsGetTheRidesCoinsAndScore) {
    store().setIntegerForKey(keys::MONEY, 100);
    store().setIntegerForKey(keys::BEST, 3);
    GameScene* ride = startRide(1);
    ride->coins = 7;
    ride->score = 5;
    crashInto(ride, Item::TrashBin);
    // 24 frames bring the results and 60 finish the fade. The sums are then 100 + 7 = 107 coins,
    // and a best of 5 because 5 beats the stored 3.
    runner.step(24 + 60);
    EXPECT_EQ(store().getIntegerForKey(keys::MONEY, 0), 107);
    EXPECT_EQ(store().getIntegerForKey(keys::BEST, 0), 5);

    // The store carries over from the first ride, so unchanged values show that the 7 coins are
    // not paid twice and that a lower score leaves the best alone.
    GameScene* second = startRide(2);  // no coin, a lower score
    crashInto(second, Item::TrashBin);
    runner.step(24 + 60);
    EXPECT_EQ(store().getIntegerForKey(keys::MONEY, 0), 107);
    EXPECT_EQ(store().getIntegerForKey(keys::BEST, 0), 5);
}

// Reads a PNG into RGBA bytes.
bool loadPNG(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    // On failure the function returns false before touching the output arguments.
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    // On a little-endian machine this format lies in memory as R, G, B, A, the byte order the
    // callers compare. The conversion makes a new surface, so both have to be freed.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return false;
    width = converted->w;
    height = converted->h;
    rgba.resize(size_t(width) * size_t(height) * 4);
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4; a
    // single copy would then take in the padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[size_t(y) * size_t(width) * 4], static_cast<uint8_t*>(converted->pixels) + y * converted->pitch, size_t(width) * 4);
    SDL_FreeSurface(converted);
    return true;
}

TEST_F(RunEndTest, CaptionPictureShowsTheCrashFrame) {
    const std::string caption = runner.dataDir() + "/caption.png";
    // A picture left by an earlier run would satisfy the checks below. Removing a file that does
    // not exist is no error.
    std::filesystem::remove(caption);
    GameScene* ride = startRide(1);
    runner.step(30);  // some street has gone by
    ASSERT_FALSE(std::filesystem::exists(caption));
    crashInto(ride, Item::Box);
    ASSERT_TRUE(std::filesystem::exists(caption));

    std::vector<uint8_t> saved, now;
    int sw = 0, sh = 0, nw = 0, nh = 0;
    ASSERT_TRUE(loadPNG(caption, saved, sw, sh));
    ASSERT_TRUE(runner.readPixels(now, nw, nh));  // the same state, drawn again
    ASSERT_EQ(sw, nw);
    ASSERT_EQ(sh, nh);
    size_t differing = 0;
    // Each colour channel counts by itself, and a difference of up to 2 is let through as
    // rounding: 100 against 102 matches, 100 against 103 does not. Fewer than one byte in a
    // thousand may differ.
    for (size_t i = 0; i < saved.size(); ++i) differing += std::abs(int(saved[i]) - int(now[i])) > 2;
    EXPECT_LT(differing, saved.size() / 1000);

    // A few frames on, the rider has been flung: the screen no longer matches.
    runner.step(12);
    // Twelve frames are half of the 24 before the results, so the change measured here comes from
    // the ride and not from a fade.
    ASSERT_TRUE(runner.readPixels(now, nw, nh));
    differing = 0;
    for (size_t i = 0; i < saved.size(); ++i) differing += std::abs(int(saved[i]) - int(now[i])) > 2;
    EXPECT_GT(differing, saved.size() / 1000);
}

// Screenshots for a look by eye; copied to LANEHOP_SCREENSHOTS when set.
void keep(backend::HeadlessRunner& runner, const std::string& name) {
    const std::string path = runner.dataDir() + "/" + name;
    ASSERT_TRUE(runner.saveScreenshot(path));
    // The copy overwrites pictures of an earlier run. The directory must already exist, since
    // copy_file throws otherwise.
    if (const char* dir = std::getenv("LANEHOP_SCREENSHOTS"))
        std::filesystem::copy_file(path, std::string(dir) + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

bool hasCoin(const GameScene* ride) {
    for (const auto& item : ride->items)
        if (item->getType() == Item::Coin) return true;
    return false;
}

TEST_F(RunEndTest, ScreenshotsOfTheFirstFrameAndMidRide) {
    // Rainy rides (ambience 1, the constructor's draw odd) until the first
    // pattern brings a coin row.
    GameScene* ride = nullptr;
    for (long seed = 1; seed < 200; ++seed) {
        store().setIntegerForKey(keys::STATE, 1);
        srand48(seed);
        // The first draw is tried out here, so a seed that would give a dry ride is skipped before
        // one is built. Seed 1 draws an even number and is passed over; seed 2 draws an odd one.
        if (lrand48() % 2 == 0) continue;
        ride = startRide(seed);
        ASSERT_TRUE(ride->isRainy);
        runner.step(1);
        if (seed < 3) keep(runner, "ride_first_frame.png");
        while (ride->items.empty()) runner.step(1);
        if (hasCoin(ride)) break;
    }
    // The loop can also end by running out of seeds, which leaves the last ride tried, with or
    // without a coin.
    ASSERT_TRUE(ride && hasCoin(ride));
    runner.step(5);
    ride->_createTitle(2);
    runner.step(25);
    EXPECT_FALSE(ride->fallingRain.empty());
    EXPECT_TRUE(ride->isAlive);
    keep(runner, "ride_mid.png");
}

}  // namespace
