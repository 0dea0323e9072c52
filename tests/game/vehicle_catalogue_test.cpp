// The vehicle and item tables: the rules every row must keep, so that a new
// row shows where it breaks one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "backend/headless/headless_runner.h"
#include "engine/base/types.h"
#include "ride/bike.h"
#include "ride/item_kinds.h"
#include "ride/vehicle_catalogue.h"
#include "ride_fixture.h"

using namespace lanehop;

namespace {

using ridetest::pictureOf;

class VehicleCatalogueTest : public ridetest::RideTest {};

TEST_F(VehicleCatalogueTest, RiderOneRidesTheEvenTypesFromTwoAndRiderTwoTheRest) {
    for (const Vehicle& v : kVehicles) EXPECT_EQ(v.riderSet, v.type % 2 == 0 && v.type != 0 ? 1 : 2) << v.type;
}

TEST_F(VehicleCatalogueTest, OnlyTheFreeVehicleCostsNothingAndOnlyThePiggyBankDoublesCoins) {
    std::set<std::string> doublers, names;
    for (const Vehicle& v : kVehicles) {
        EXPECT_EQ(v.price == 0, v.type == 0) << v.type;
        if (v.doublesCoins) doublers.insert(v.shopName);
        EXPECT_TRUE(names.insert(v.shopName).second) << v.shopName << " is in the shop twice";
    }
    EXPECT_EQ(doublers, (std::set<std::string>{"PIGGYBANK \n X2 COINS"}));
}

// Every row, whatever its number, is what the Bike shows: its body (or its
// lock while locked), its rider, its shadow and its parts.
TEST_F(VehicleCatalogueTest, EveryRowIsWhatTheBikeShows) {
    engine::RefPtr<Bike> bike(Bike::create(0));
    for (const Vehicle& v : kVehicles) {
        SCOPED_TRACE(v.type);
        bike->setLock(false);
        bike->setType(v.type);
        EXPECT_EQ(pictureOf(bike->getBody()), v.body);
        EXPECT_EQ(bike->getBody()->getPosition(), engine::Vec2(v.bodyAt.x, v.bodyAt.y));
        EXPECT_EQ(pictureOf(bike->getRider()), v.rider);
        EXPECT_EQ(pictureOf(bike->getShadowSprite()), v.shadow);
        EXPECT_EQ(bike->getOverlay1()->isVisible(), v.overlay1.picture != nullptr);
        if (v.overlay1.picture) {
            EXPECT_EQ(pictureOf(bike->getOverlay1()), v.overlay1.picture);
        }
        EXPECT_EQ(bike->getOverlay2()->isVisible(), v.overlay2.picture != nullptr);
        if (v.overlay2.picture) {
            EXPECT_EQ(pictureOf(bike->getOverlay2()), v.overlay2.picture);
        }
        if (!v.lock) continue;
        bike->setLock(true);
        bike->setType(v.type);
        EXPECT_EQ(pictureOf(bike->getBody()), v.lock);
        EXPECT_FALSE(bike->getRider()->isVisible());
    }
}

TEST_F(VehicleCatalogueTest, ItemKindsAreObstaclesOrCoinsAsTheirCodesSay) {
    for (const ItemKind& k : kItemKinds) {
        EXPECT_EQ(isObstacle(k.type), k.type != Item::Coin) << k.type;
        EXPECT_EQ(isCoin(k.type), k.type == Item::Coin) << k.type;
    }
    for (int outside : {-1, kItemKindCount}) {
        EXPECT_FALSE(isObstacle(outside));
        EXPECT_FALSE(isCoin(outside));
    }
}

// Each kind's own picture is what Item shows (the box draws one of its two).
TEST_F(VehicleCatalogueTest, EveryItemKindShowsItsPictures) {
    for (const ItemKind& k : kItemKinds) {
        SCOPED_TRACE(k.type);
        engine::RefPtr<Item> item(Item::create(k.type));
        const std::string shown = pictureOf(item.get());
        EXPECT_TRUE(shown == k.picture || (k.otherPicture && shown == k.otherPicture)) << shown;
        EXPECT_EQ(pictureOf(item->getShadow()), k.shadow ? k.shadow : "");
        EXPECT_EQ(pictureOf(item->getTopPart()), k.topPart ? k.topPart : "");
    }
}

}  // namespace
