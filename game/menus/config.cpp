// The vehicle catalogue. Rider 2 rides type 0 and the odd types, rider 1 the
// even types from 2 up; the head set of the results screen follows the rider.
#include "menus/config.h"

namespace lanehop {

namespace {

constexpr VehicleInfo kVehicles[Config::kVehicleCount] = {
    {"SHOPPING CART", 0, "Landing.mp3", 2},
    {"MOUNTAINBOARD", 1500, "Mountainboard.mp3", 2},
    {"BEERTANK", 1500, "BeerTank.mp3", 1},
    {"SCOOTER", 2000, "Scooter.mp3", 2},
    {"PONY", 2500, "Pony.mp3", 1},
    {"LONGBOARD", 3000, "Longboard.mp3", 2},
    {"DIRT BUGGY", 3500, "Dirt_buggy.mp3", 1},
    {"SEEGWAY", 4000, "Segway.mp3", 2},
    {"BANANA", 4500, "Banana.mp3", 1},
    {"WOODER CAR", 5000, "Wooden_car.mp3", 2},
    {"BATH", 5000, "Bath.mp3", 1},
    {"HOVERBOARD", 5000, "Hoverboard.mp3", 2},
    {"PIGGYBANK \n X2 COINS", 20000, "Pig.mp3", 1},  // doubles every coin of a ride
};

}  // namespace

const VehicleInfo* Config::vehicle(int type) {
    if (type < 0 || type >= kVehicleCount) return nullptr;
    return &kVehicles[type];
}

int Config::getCoinByID(int type) {
    const VehicleInfo* info = vehicle(type);
    return info ? info->price : 0;
}

}  // namespace lanehop
