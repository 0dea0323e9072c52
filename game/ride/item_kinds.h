// The item kinds: one row per item type code, what the ride tells apart by
// type. Whether an item is an obstacle (it ends the ride in the rider's lane)
// or a coin (collected in the free lane), the pictures it is made of and the
// sound of a crash into it. Item, the ride's collisions, its crash and the
// warm-up read these rows; adding an obstacle is a row here, its type code in
// Item and its art.
#pragma once

#include "ride/item.h"
#include "ride/vehicle_catalogue.h"

namespace lanehop {

struct ItemKind {
    int type;                 // the item type code: the row's index
    bool obstacle;            // ends the ride when the rider meets it in its lane
    bool coin;                // collected when the rider passes it in the other lane
    const char* picture;      // the item's own picture, which is its hit box
    const char* otherPicture; // when set, a draw picks one of the two (the box)
    const char* shadow;       // none for holes and coins
    // Shadow centre in the item's frame: (width / 2 + shadowDx, height * shadowHeightShare + shadowDy).
    float shadowDx, shadowHeightShare, shadowDy;
    const char* topPart;      // the car's hood, the hole's cap
    LookPoint topAt;
    const char* crashSound;      // none for a coin
    const char* otherCrashSound; // when set, a draw picks one of the two (the car)
};

inline constexpr ItemKind kItemKinds[] = {
    {Item::Box, true, false, "obs_box1.png", "obs_box2.png", "obs_box_shadow.png", 30, 0.0f, 6, nullptr, {0, 0},
     "Box_death.mp3", nullptr},
    {Item::Car, true, false, "obs_car.png", nullptr, "obs_car_shadow.png", 30, 0.0f, 20, "obs_car_hood.png", {122, 63},
     "Death_car.mp3", "Car_death.mp3"},
    {Item::RoadBlock, true, false, "obs_roadblock.png", nullptr, "obs_roadblock_shadow.png", 5, 0.5f, -22, nullptr,
     {0, 0}, "Block_death.mp3", nullptr},
    {Item::TrashBin, true, false, "obs_trashbin.png", nullptr, "obs_trashbin_shadow.png", 30, 0.0f, 22, nullptr, {0, 0},
     "Trash_death.mp3", nullptr},
    {Item::Hole, true, false, "obst_hole.png", nullptr, nullptr, 0, 0.0f, 0, "obs_hole_cap.png", {200, 0},
     "Hole_death.mp3", nullptr},
    {Item::Coin, false, true, "coin1.png", nullptr, nullptr, 0, 0.0f, 0, nullptr, {0, 0}, nullptr, nullptr},
};

inline constexpr int kItemKindCount = int(sizeof kItemKinds / sizeof kItemKinds[0]);

// The row of an item type code; null for a code outside the table.
constexpr const ItemKind* itemKindOf(int type) {
    return type >= 0 && type < kItemKindCount ? &kItemKinds[type] : nullptr;
}
constexpr bool isObstacle(int type) { return itemKindOf(type) && itemKindOf(type)->obstacle; }
constexpr bool isCoin(int type) { return itemKindOf(type) && itemKindOf(type)->coin; }

namespace item_checks {

constexpr bool rowsAreSound() {
    for (int i = 0; i < kItemKindCount; ++i) {
        const ItemKind& k = kItemKinds[i];
        if (k.type != i || !k.picture) return false;
        if (k.obstacle == k.coin) return false;              // one or the other
        if (k.obstacle != (k.crashSound != nullptr)) return false;  // every obstacle sounds its crash
    }
    return true;
}

}  // namespace item_checks

static_assert(item_checks::rowsAreSound(),
              "every item row: its type is its index, it has a picture, it is an obstacle or a coin, and exactly the "
              "obstacles have a crash sound");
static_assert(kItemKinds[Item::Hole].obstacle && kItemKinds[Item::Coin].coin, "the rows of Item's codes are in place");

}  // namespace lanehop
