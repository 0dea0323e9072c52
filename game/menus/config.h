// Config: the vehicle catalogue. One row per vehicle type code 0..12, in
// the carousel's order; the home screen, the shop and the results screen all
// read it from here.
#pragma once

namespace lanehop {

struct VehicleInfo {
    const char* shopName;      // the shop's name label
    int price;                 // coins
    const char* previewSound;  // played when the vehicle comes into view
    int headSet;               // results screen head: 1 for rider 1, 2 for rider 2
};

class Config {
public:
    static constexpr int kVehicleCount = 13;

    // The price in coins of a vehicle; 0 for a code outside the catalogue.
    static int getCoinByID(int type);
    // The catalogue row of a vehicle; null for a code outside the catalogue.
    static const VehicleInfo* vehicle(int type);
};

}  // namespace lanehop
