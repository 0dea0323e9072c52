// The ride's construction and set-up: the ambience cycle, the rain draw, the
// node tree with its z-orders, the rider, the pools and the hooks.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <vector>

#include "app/inapp.h"
#include "app/saved_keys.h"
#include "engine/scene/layer_color.h"
#include "menus/config.h"
#include "ride_fixture.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using ridetest::pictureOf;
using ridetest::store;

// Adds nothing to the shared fixture but a suite name; the inherited SetUp launches the app before
// a test body runs, so the saved keys a test sets are read by the rides it starts afterwards.
class RideSetupTest : public ridetest::RideTest {};

TEST_F(RideSetupTest, RidesCycleTheAmbienceZeroToFourThenZero) {
    std::vector<int> seen;
    for (int ride = 0; ride < 6; ++ride) seen.push_back(startRide(ride + 1)->ambience);
    // The sixth ride wraps round to 0. The saved key already names the ambience of the ride to
    // come, so after that sixth ride it holds 1.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(store().getIntegerForKey(keys::STATE, -1), 1);
}

// A saved ambience or vehicle out of range is damage of that key: the ride
// starts from the default instead of overflowing or drawing nothing.
TEST_F(RideSetupTest, ASavedAmbienceOrVehicleOutOfRangeReadsAsTheDefault) {
    // 5: one past the ambiences (but a vehicle); kVehicleCount: one past the vehicles.
    const int outOfRange[] = {INT_MAX, INT_MIN, -1, 5, Config::kVehicleCount};
    for (int saved : outOfRange) {
        // Both keys get the same number, yet they are judged against different ranges: 5 is no
        // ambience but is a valid vehicle, which is why the vehicle check below makes an exception
        // for it.
        store().setIntegerForKey(keys::STATE, saved);
        store().setIntegerForKey(keys::SELECT, saved);
        GameScene* ride = startRide(1);
        EXPECT_EQ(ride->ambience, 0) << saved;
        // The ride started from 0 and saved its successor, so the damaged number is gone from the
        // store after one ride.
        EXPECT_EQ(store().getIntegerForKey(keys::STATE, -1), 1) << saved;
        EXPECT_EQ(ride->vehicle, saved == 5 ? 5 : 0) << saved;
    }
}

TEST_F(RideSetupTest, AmbienceZeroNeverRainsAndTheOthersRainOnAnOddDraw) {
    int rainy = 0;
    for (long seed = 1; seed <= 40; ++seed) {
        // A ride moves the saved ambience on, so the key is set again before both rides of a pass;
        // without that the first would not be sure to run in ambience 0.
        store().setIntegerForKey(keys::STATE, 0);
        EXPECT_FALSE(startRide(seed)->isRainy) << seed;
        // Spreads the seeds over the ambiences 1 to 4: seed 4 gives 1, seed 7 gives 4.
        store().setIntegerForKey(keys::STATE, int(seed % 4) + 1);
        // Peeks at the first number this seed yields. startRide seeds again with the same value,
        // so the constructor's rain draw gets that very number.
        srand48(seed);
        const bool odd = lrand48() % 2 == 1;
        GameScene* ride = startRide(seed);
        EXPECT_EQ(ride->isRainy, odd) << seed;
        rainy += ride->isRainy ? 1 : 0;
    }
    // Both outcomes have to turn up among the 40 seeds, or the comparison above would have tried
    // just one side of the draw.
    EXPECT_GT(rainy, 0);
    EXPECT_LT(rainy, 40);
}

TEST_F(RideSetupTest, ConstructionStartsFromRest) {
    // A vehicle other than the default 0, so that the vehicle and rider type checks below can't
    // pass on a selection that was ignored.
    store().setIntegerForKey(keys::SELECT, 7);
    GameScene* ride = startRide(1);
    EXPECT_EQ(ride->visibleSize, engine::Size(640, 1136));
    EXPECT_EQ(ride->speed, 0);
    EXPECT_EQ(ride->baseSpeed, 18);
    EXPECT_EQ(ride->score, 0);
    EXPECT_TRUE(ride->onLaneOne);
    EXPECT_EQ(ride->distance, 0);
    EXPECT_EQ(ride->speedEasing, 50);
    EXPECT_EQ(ride->nextPatternAt, 3000);
    EXPECT_EQ(ride->coins, 0);
    EXPECT_TRUE(ride->isAlive);
    EXPECT_EQ(ride->vehicle, 7);
    EXPECT_EQ(ride->bike->getType(), 7);
    EXPECT_EQ(ride->script.size(), 8u);
    EXPECT_TRUE(ride->items.empty());
    EXPECT_EQ(plays("Music_1.mp3"), 0);  // started before the events were cleared
}

// z-order and count of the scene's own children, by what they are.
TEST_F(RideSetupTest, SceneHoldsTheWorldTheControlsAndThePoolsAtTheirDepths) {
    GameScene* ride = startRide(1);
    const auto& children = ride->getChildren();
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.front().get(), ride->gameLayer);
    EXPECT_EQ(ride->gameLayer->getLocalZOrder(), 0);
    int controls = 0, rain = 0, trash = 0;
    for (const auto& child : children) {
        // Counts what hangs in the tree by z-order, apart from the pool vectors checked further
        // down: a drop or piece kept in its pool but not added to the scene would show here.
        switch (child->getLocalZOrder()) {
            case 99: ++controls; break;
            case 55: ++rain; break;
            case 44: ++trash; break;
            default: break;
        }
    }
    EXPECT_EQ(controls, 4);  // two pads, two button pictures
    EXPECT_EQ(rain, 50);
    EXPECT_EQ(trash, 50);
    EXPECT_EQ(ride->rainPool.size(), 50u);
    EXPECT_EQ(ride->trashPool.size(), 50u);
    for (const auto& drop : ride->rainPool) {
        EXPECT_FALSE(drop->isVisible());
        EXPECT_EQ(drop->getRotation(), 40);
        EXPECT_EQ(pictureOf(drop.get()), "fx_rain.png");
    }
    for (const auto& piece : ride->trashPool) {
        EXPECT_FALSE(piece->isVisible());
        EXPECT_EQ(piece->getRotation(), 140);
        // The scale is a draw of 1 to 31 hundredths plus 0.15, so 0.16 to 0.46; the small margin
        // absorbs float rounding at the two ends.
        EXPECT_GE(piece->getScale(), 0.16f - 1e-6f);
        EXPECT_LE(piece->getScale(), 0.46f + 1e-6f);
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the name depends on the drawn colour and shape.
        EXPECT_EQ(pictureOf(piece.get()).rfind("confetti", 0), 0u);
    }
}

TEST_F(RideSetupTest, PadsAndButtonsSplitTheScreenInHalves) {
    GameScene* ride = startRide(1);
    std::vector<Vec2> at;
    std::vector<std::string> pictures;
    for (const auto& child : ride->getChildren()) {
        if (child->getLocalZOrder() != 99) continue;
        at.push_back(child->getPosition());
        pictures.push_back(pictureOf(static_cast<engine::Sprite*>(child.get())));
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"screenTail.png", "screenTail.png", "btn_lane.png", "btn_jump.png"}));
    // On the 640 wide screen a pad 319 wide centred at 159.5 covers 0 to 319, and its twin at
    // 480.5 covers 321 to 640. With a height of 250 and a centre at 125, both stand on the bottom
    // edge.
    EXPECT_EQ(at, (std::vector<Vec2>{{159.5f, 125}, {480.5f, 125}, {159.5f, 125}, {480.5f, 125}}));
    // Child 0 is the game layer, so child 1 is the first pad.
    auto* pad = static_cast<engine::Sprite*>(ride->getChildren()[1].get());
    EXPECT_EQ(pad->getOpacity(), 75);
    EXPECT_NEAR(pad->getBoundingBox().size.width, 319, 1e-3);
    EXPECT_NEAR(pad->getBoundingBox().size.height, 250, 1e-3);
}

TEST_F(RideSetupTest, WorldLayerHoldsSkyStripsHudAndTrackInOrder) {
    store().setIntegerForKey(keys::STATE, 4);
    GameScene* ride = startRide(1);
    const engine::Color3B grey(150, 150, 150);
    const auto& world = ride->gameLayer->getChildren();
    // The indices below follow the order in which the children were added, not their z-order: the
    // header sits at index 2 although its z-order is 99. Adding a child in between shifts all
    // later indices.
    ASSERT_EQ(world.size(), 11u);
    auto* sky = dynamic_cast<engine::LayerColor*>(world[0].get());
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(pictureOf(static_cast<engine::Sprite*>(world[1].get())), "sky_tile.png");
    EXPECT_NEAR(world[1]->getBoundingBox().size.width, 640, 1e-2);
    EXPECT_NEAR(world[1]->getBoundingBox().size.height, 1136, 1e-2);
    EXPECT_EQ(world[1]->getColor(), grey);
    auto* header = static_cast<engine::Sprite*>(world[2].get());
    EXPECT_EQ(pictureOf(header), "gamescene_header.png");
    EXPECT_EQ(header->getLocalZOrder(), 99);
    EXPECT_EQ(header->getPosition(), Vec2(320, 1136));
    EXPECT_EQ(ride->scoreLabel->getParent(), header);
    EXPECT_EQ(ride->scoreLabel->getLocalZOrder(), 99);
    // The label is a child of the header, so this position is in the header's own space: the
    // middle of its width, not of the screen's.
    EXPECT_EQ(ride->scoreLabel->getPosition(), Vec2(header->getContentSize().width / 2, 40));
    EXPECT_EQ(pictureOf(static_cast<engine::Sprite*>(world[3].get())), "tile_grass.png");
    EXPECT_EQ(world[3]->getPosition(), Vec2(100, 100));

    // Grass, city, houses, road: containers turned 50 degrees.
    const Vec2 stripAt[] = {{100, 330}, {100, 1250}, {100, 750}, {100, 730}};
    // The strips carry no name, so each is recognised by being the parent of the first tile in its
    // list. The order here has to match stripAt and the children from index 4 on.
    const std::vector<engine::Node*> firstTiles = {ride->grassTiles[0].get(), ride->cityTiles[0].get(), ride->houses[0].get(),
                                                   ride->roadTiles[0].get()};
    for (int s = 0; s < 4; ++s) {
        engine::Node* strip = world[size_t(4 + s)].get();
        EXPECT_EQ(strip->getPosition(), stripAt[s]) << s;
        EXPECT_EQ(strip->getRotation(), 50) << s;
        EXPECT_EQ(firstTiles[size_t(s)]->getParent(), strip) << s;
    }
    EXPECT_EQ(world[8].get(), ride->coinIcon);
    EXPECT_EQ(world[9].get(), ride->coinLabel);
    EXPECT_EQ(ride->coinIcon->getLocalZOrder(), 99);
    EXPECT_EQ(ride->coinLabel->getLocalZOrder(), 99);
    EXPECT_EQ(ride->coinLabel->getColor(), engine::Color3B(255, 255, 0));
    EXPECT_EQ(ride->scoreLabel->getColor(), engine::Color3B(255, 255, 0));
    EXPECT_EQ(ride->coinLabel->getString(), "0");
    EXPECT_EQ(world[10].get(), ride->trackLayer);
    EXPECT_EQ(ride->trackLayer->getPosition(), Vec2(50, 750));
    EXPECT_EQ(ride->trackLayer->getRotation(), 50);
}

TEST_F(RideSetupTest, StripsAreLaidOutAtTheirSpacingAndTinted) {
    store().setIntegerForKey(keys::STATE, 1);
    GameScene* ride = startRide(1);
    const engine::Color3B tint(186, 205, 255);
    ASSERT_EQ(ride->grassTiles.size(), 10u);
    ASSERT_EQ(ride->cityTiles.size(), 10u);
    ASSERT_EQ(ride->houses.size(), 30u);
    ASSERT_EQ(ride->roadTiles.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // Tile 0 lies one spacing before the strip's origin, at -568.5, tile 1 on it and tile 9 at
        // 4548. The other strips start one spacing back in the same way.
        EXPECT_EQ(ride->grassTiles[size_t(i)]->getPosition(), Vec2((i - 1) * 568.5f, 0));
        EXPECT_EQ(ride->grassTiles[size_t(i)]->getColor(), tint);
        EXPECT_EQ(ride->cityTiles[size_t(i)]->getPosition(), Vec2((i - 1) * 780.0f, 0));
        EXPECT_EQ(ride->cityTiles[size_t(i)]->getRotation(), -6);
        EXPECT_EQ(ride->roadTiles[size_t(i)]->getPosition(), Vec2((i - 1) * 635.0f, 0));
        EXPECT_EQ(ride->roadTiles[size_t(i)]->getColor(), tint);
        // 3..7 bushes behind the road surface, and a pole on every even tile.
        int bushes = 0, poles = 0;
        for (const auto& child : ride->roadTiles[size_t(i)]->getChildren()) {
            EXPECT_EQ(child->getLocalZOrder(), -1);
            EXPECT_EQ(child->getColor(), tint);
            const std::string picture = pictureOf(static_cast<engine::Sprite*>(child.get()));
            bushes += picture == "back_bush.png";
            poles += picture == "back_pole.png";
        }
        EXPECT_GE(bushes, 3);
        EXPECT_LE(bushes, 7);
        // Tiles 0, 2, 4, 6 and 8 carry a pole, five in all.
        EXPECT_EQ(poles, i % 2 == 0 ? 1 : 0);
    }
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(ride->houses[size_t(i)]->getPosition(), Vec2((i - 1) * 280.0f, 0));
        // Undoes the 50 degrees of the strip the houses hang in, so they stand upright on the
        // screen; the city tiles' -6 leaves them tilted.
        EXPECT_EQ(ride->houses[size_t(i)]->getRotation(), -50);
    }
}

TEST_F(RideSetupTest, RiderAndItsShadowStandAtTheTracksOrigin) {
    store().setIntegerForKey(keys::SELECT, 12);
    store().setIntegerForKey(keys::STATE, 3);
    GameScene* ride = startRide(1);
    // The picture names count from one, so vehicle 12 has the shadow of item 13.
    EXPECT_EQ(pictureOf(ride->bikeShadow), "img_item_13_shadow.png");
    EXPECT_EQ(ride->bikeShadow->getParent(), ride->trackLayer);
    EXPECT_EQ(ride->bikeShadow->getLocalZOrder(), -2);
    EXPECT_EQ(ride->bikeShadow->getScale(), 0.3f);
    EXPECT_EQ(ride->bike->getParent(), ride->trackLayer);
    // Items go into the same layer at 4 for tag 1 and at -1 otherwise, so the rider at 10 is drawn
    // over both lanes' items and its shadow at -2 under them.
    EXPECT_EQ(ride->bike->getLocalZOrder(), 10);
    EXPECT_EQ(ride->bike->getPosition(), Vec2(0, 0));
    EXPECT_EQ(ride->bike->getScale(), 0.3f);
    EXPECT_EQ(ride->bike->getType(), 12);
    EXPECT_EQ(pictureOf(ride->bike->getBody()), "piggybank.png");
    EXPECT_FALSE(ride->bike->getShadowSprite()->isVisible());
    EXPECT_EQ(ride->bike->getBody()->getColor(), engine::Color3B(249, 180, 180));
}

TEST_F(RideSetupTest, RecordingStartsOnlyWhenTheSwitchSaysSo) {
    for (bool record : {true, false}) {
        int started = 0;
        Inapp::setObserver([&](Inapp::Hook hook, int) { started += hook == Inapp::Hook::StartRecord; });
        store().setBoolForKey(keys::RECORD, record);
        startRide(1);
        // The observer holds a reference to started, which ends with this pass of the loop, so it
        // has to be removed before then.
        Inapp::setObserver(nullptr);
        EXPECT_EQ(started, record ? 1 : 0) << record;
    }
}

TEST_F(RideSetupTest, TouchListenerIsTheSceneItselfAndTheButtonsTakeNoTouch) {
    GameScene* ride = startRide(1);
    // A touch on the lane picture and one beside it, both in the left half: each changes lane.
    tap({159.5f, 125});
    // Had the button picture swallowed the touch, the rider would still be on lane one. The second
    // tap lies far above the pads, which end at a height of 250, and still changes lane back.
    EXPECT_FALSE(ride->onLaneOne);
    tap({20, 900});
    EXPECT_TRUE(ride->onLaneOne);
}

}  // namespace

namespace {

// The set-up's draws, replayed from the same seed: the box picture of the
// warm-up items, six per house, then per road tile the bush count and each
// bush's x then y, one x per rain drop, four per trash piece (colour,
// shape, y, scale) and last the shopping cart's first trail mark.
TEST_F(RideSetupTest, SetUpTakesItsDrawsInTheirOrder) {
    store().setIntegerForKey(keys::STATE, 0);  // no rain draw in the constructor
    store().setIntegerForKey(keys::SELECT, 0);
    // From here on the test takes the numbers the set-up will take, in the same order and
    // quantity. One draw more or less in the set-up shifts all that follow, so a change there has
    // to be mirrored here.
    srand48(21);
    lrand48();                                // the warm-up box's picture
    // The values of these 180 draws are not compared, but they must be used up to keep the later
    // ones in step.
    for (int d = 0; d < 30 * 6; ++d) lrand48();  // the houses
    const engine::Size road = ridetest::sizeOf("road.png");
    std::vector<std::vector<Vec2>> bushes(10);
    for (auto& tile : bushes) {
        const long count = 3 + lrand48() % 5;
        for (long b = 0; b < count; ++b) {
            // Lies between 100 and the road's width less 151. It is drawn in a statement of its
            // own so that it surely comes before the y.
            const float x = float(lrand48() % int(road.width - 250) + 100);
            tile.push_back({x, road.height + float(lrand48() % 50) - 10});
        }
    }
    std::vector<float> rainX;
    for (int i = 0; i < 50; ++i) rainX.push_back(float(lrand48() % 1280));
    struct Piece { std::string picture; float y, scale; };
    std::vector<Piece> pieces;
    for (int i = 0; i < 50; ++i) {
        const long colour = lrand48() % 3 + 1, shape = lrand48() % 7;
        // Runs from -567 to 568, about one screen height centred near 0.
        const float y = float(lrand48() % 1136) - 568 + 1;
        pieces.push_back({"confetti" + std::to_string(colour) + "_" + std::to_string(shape) + ".png", y,
                          float(lrand48() % 31 + 1) / 100 + 0.15f});
    }
    const std::string cart = "shopcart_" + std::to_string(lrand48() % 3 + 1) + ".png";
    const float tilt = float(lrand48() % 21 - 10);

    // Seeds with 21 again, so the set-up starts from the same first number as the rehearsal above.
    GameScene* ride = startRide(21);
    for (size_t t = 0; t < 10; ++t) {
        std::vector<Vec2> got;
        for (const auto& child : ride->roadTiles[t]->getChildren())
            if (pictureOf(static_cast<engine::Sprite*>(child.get())) == "back_bush.png") got.push_back(child->getPosition());
        EXPECT_EQ(got, bushes[t]) << t;
    }
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(ride->rainPool[i]->getPositionX(), rainX[i]) << i;
        EXPECT_EQ(pictureOf(ride->trashPool[i].get()), pieces[i].picture) << i;
        EXPECT_EQ(ride->trashPool[i]->getPositionY(), pieces[i].y) << i;
        EXPECT_FLOAT_EQ(ride->trashPool[i]->getScale(), pieces[i].scale) << i;
    }
    // The first trail mark exists before a single frame has been stepped, which is why its picture
    // and tilt are the last two draws.
    ASSERT_EQ(ride->trails.size(), 1u);
    EXPECT_EQ(pictureOf(ride->trails[0].get()), cart);
    EXPECT_EQ(ride->trails[0]->getRotation(), tilt);
}

}  // namespace
