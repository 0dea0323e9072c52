// The vehicle catalogue: one row per vehicle type code, in the carousel's
// order. Everything that differs from one vehicle to the next is in its row:
// the shop's name and price, the sound of its preview, the rider who rides it,
// its pictures and how they are laid out on the Bike, the trail it leaves and
// whether it doubles the coins of a ride. The Bike, the ride's trail, the
// shop, the home screen, the results screen, the board of best rides and the
// picture baker all read these rows; adding a vehicle is one row here and its
// drawing in the baker.
//
// The type code is the index of the row (the value of "KEY_SELECT" and the
// number in "KEY_UNLOCK_%d"); picture numbers are the type code + 1.
//
// Plain data only (no engine types), so that the baker reads the same rows.
#pragma once

namespace lanehop {

// A point in a vehicle's own frame, in design points.
struct LookPoint {
    float x, y;
};

// Where a vehicle part's centre goes in the body's frame (origin at the
// body's bottom-left corner): a fixed point, or a point measured from a size.
enum class OverlayPlace {
    None,           // the vehicle has no such part
    Fixed,          // at offset
    BodyTop,        // centred across the body, its top edge on the body's top edge
    BodyCentreX,    // offset.x right of the body's centre line, at offset.y
    Overlay1Centre  // offset from the centre of overlay1's size (its bottom-left on the body's)
};

// A part drawn over the body (the cart's front, the knight's shield, ...).
struct OverlayLook {
    OverlayPlace place;
    const char* picture;
    LookPoint offset;
    float rotation;
    int z;
};

inline constexpr OverlayLook kNoOverlay = {OverlayPlace::None, nullptr, {0, 0}, 0, 0};

// The marks a vehicle leaves on the street while it rolls (the ride's
// scenery says what each looks like).
enum class Trail { ShopCart, WoodCar, ThreeLines, FourLines, SixLines, HoverGlow, Count };

struct Vehicle {
    int type;                 // the vehicle type code: the row's index
    const char* shopName;     // the shop's name label
    int price;                // coins
    const char* previewSound; // played when the vehicle comes into view
    int riderSet;             // 1 for rider 1 ("char1..."), 2 for rider 2; the results screen's head follows it
    const char* rider;        // the rider's picture on this vehicle
    const char* body;         // the vehicle's own picture
    LookPoint bodyAt;         // in the Bike's frame, the body's bottom centre
    LookPoint riderOffset;    // right of the body's centre line, above its bottom edge
    int riderZ;
    const char* lock;         // the locked look; none for the free vehicle
    const char* shadow;       // the ground shadow under the vehicle
    OverlayLook overlay1, overlay2;
    Trail trail;
    bool doublesCoins;        // every coin picked up on this vehicle counts twice
};

// Rider 1 ("char1...") rides the even types from 2 up, rider 2 type 0 and the
// odd types.
inline constexpr Vehicle kVehicles[] = {
    {0, "SHOPPING CART", 0, "Landing.mp3", 2, "char2b.png", "shoppingcart_1.png", {-20, -15}, {60, 45}, 0, nullptr,
     "img_item_1_shadow.png", {OverlayPlace::BodyTop, "shoppingcart_2.png", {0, 0}, 0, 1}, kNoOverlay, Trail::ShopCart,
     false},
    {1, "MOUNTAINBOARD", 1500, "Mountainboard.mp3", 2, "char2d.png", "mountainboard.png", {0, -20}, {-15, 45}, 0,
     "img_item_2_lock.png", "img_item_2_shadow.png", kNoOverlay, kNoOverlay, Trail::SixLines, false},
    {2, "BEERTANK", 1500, "BeerTank.mp3", 1, "char1b.png", "beertank.png", {0, -20}, {5, 105}, 0, "img_item_3_lock.png",
     "img_item_3_shadow.png", kNoOverlay, kNoOverlay, Trail::SixLines, false},
    {3, "SCOOTER", 2000, "Scooter.mp3", 2, "char2a.png", "scooter_1.png", {0, -4}, {5, 50}, 1, "img_item_4_lock.png",
     "img_item_4_shadow.png", {OverlayPlace::BodyCentreX, "scooter_2.png", {-45, 95}, 0, 0}, kNoOverlay,
     Trail::ThreeLines, false},
    {4, "PONY", 2500, "Pony.mp3", 1, "char1a.png", "pony.png", {-35, -15}, {5, 40}, 1, "img_item_5_lock.png",
     "img_item_5_shadow.png", {OverlayPlace::Fixed, "pony_knight1.png", {247, 215}, 30, 0},
     {OverlayPlace::Fixed, "pony_knight2.png", {170, 170}, -65, 2}, Trail::SixLines, false},
    {5, "LONGBOARD", 3000, "Longboard.mp3", 2, "char2d.png", "longboard.png", {0, -20}, {-15, 45}, 0,
     "img_item_6_lock.png", "img_item_6_shadow.png", kNoOverlay, kNoOverlay, Trail::SixLines, false},
    {6, "DIRT BUGGY", 3500, "Dirt_buggy.mp3", 1, "char1b.png", "dirtbuggy_1.png", {-5, -35}, {25, 55}, 0,
     "img_item_7_lock.png", "img_item_7_shadow.png", {OverlayPlace::Overlay1Centre, "dirtbuggy_2.png", {0, 0}, 0, 1},
     {OverlayPlace::Overlay1Centre, "dirtbuggy_3.png", {-50, -43}, 0, 2}, Trail::SixLines, false},
    {7, "SEEGWAY", 4000, "Segway.mp3", 2, "char2a.png", "seegway_1.png", {-10, -18}, {-60, 65}, 0,
     "img_item_8_lock.png", "img_item_8_shadow.png", {OverlayPlace::Overlay1Centre, "seegway_2.png", {0, 0}, 0, 1},
     {OverlayPlace::Overlay1Centre, "seegway_3.png", {25, -85}, 0, 2}, Trail::FourLines, false},
    {8, "BANANA", 4500, "Banana.mp3", 1, "char1a.png", "banana.png", {-10, -25}, {0, 0}, 0, "img_item_9_lock.png",
     "img_item_9_shadow.png", kNoOverlay, kNoOverlay, Trail::SixLines, false},
    {9, "WOODER CAR", 5000, "Wooden_car.mp3", 2, "char2c.png", "woodencar_1.png", {5, -36}, {-20, 85}, 0,
     "img_item_10_lock.png", "img_item_10_shadow.png", {OverlayPlace::Overlay1Centre, "woodencar_2.png", {0, 0}, 0, 1},
     kNoOverlay, Trail::WoodCar, false},
    {10, "BATH", 5000, "Bath.mp3", 1, "char1b.png", "bathtub_1.png", {-20, -20}, {20, 45}, 0, "img_item_11_lock.png",
     "img_item_11_shadow.png", {OverlayPlace::Overlay1Centre, "bathtub_2.png", {0, 0}, 0, 1}, kNoOverlay,
     Trail::SixLines, false},
    {11, "HOVERBOARD", 5000, "Hoverboard.mp3", 2, "char2d_longb.png", "hoverboard.png", {-35, -5}, {20, 25}, 0,
     "img_item_12_lock.png", "img_item_12_shadow.png", kNoOverlay, kNoOverlay, Trail::HoverGlow, false},
    {12, "PIGGYBANK \n X2 COINS", 20000, "Pig.mp3", 1, "char1a.png", "piggybank.png", {-20, -5}, {20, 30}, 0,
     "img_item_13_lock.png", "img_item_13_shadow.png", kNoOverlay, kNoOverlay, Trail::FourLines, true},
};

inline constexpr int kVehicleCount = int(sizeof kVehicles / sizeof kVehicles[0]);

// The row of a vehicle type code; null for a code outside the catalogue.
constexpr const Vehicle* vehicleOf(int type) { return type >= 0 && type < kVehicleCount ? &kVehicles[type] : nullptr; }

namespace vehicle_checks {

constexpr bool startsWith(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (*text != *prefix) return false;
    return true;
}

// "img_item_N_" with N the type code + 1.
constexpr bool numberedForType(const char* name, int type) {
    if (!name || !startsWith(name, "img_item_")) return false;
    int number = 0;
    const char* digit = name + 9;
    for (; *digit >= '0' && *digit <= '9'; ++digit) number = number * 10 + (*digit - '0');
    return *digit == '_' && number == type + 1;
}

constexpr bool rowsAreSound() {
    for (int i = 0; i < kVehicleCount; ++i) {
        const Vehicle& v = kVehicles[i];
        if (v.type != i) return false;
        if (v.riderSet != 1 && v.riderSet != 2) return false;
        if (!startsWith(v.rider, v.riderSet == 1 ? "char1" : "char2")) return false;
        if (!numberedForType(v.shadow, i)) return false;
        // Only the free vehicle goes without a locked look.
        if ((v.price == 0) != (v.lock == nullptr)) return false;
        if (v.lock && !numberedForType(v.lock, i)) return false;
        if (v.overlay1.place == OverlayPlace::None && v.overlay2.place != OverlayPlace::None) return false;
        if ((v.overlay1.place == OverlayPlace::None) != (v.overlay1.picture == nullptr)) return false;
        if ((v.overlay2.place == OverlayPlace::None) != (v.overlay2.picture == nullptr)) return false;
        if (v.trail == Trail::Count) return false;
    }
    return true;
}

}  // namespace vehicle_checks

static_assert(vehicle_checks::rowsAreSound(),
              "every vehicle row: its type is its index, its rider picture is of its rider set, its lock and shadow "
              "are numbered type + 1, only the free one has no lock, an overlay has a picture exactly when placed");
static_assert(kVehicles[0].price == 0, "type 0 is the free vehicle, always unlocked");

}  // namespace lanehop
