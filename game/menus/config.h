// Config: the shop's view of the vehicle catalogue (ride/vehicle_catalogue.h),
// whose rows the home screen, the shop and the results screen read.
#pragma once

#include "ride/vehicle_catalogue.h"

namespace lanehop {

class Config {
public:
    static constexpr int kVehicleCount = lanehop::kVehicleCount;

    // The price in coins of a vehicle; 0 for a code outside the catalogue.
    static int getCoinByID(int type);
    // The catalogue row of a vehicle; null for a code outside the catalogue.
    static const Vehicle* vehicle(int type);
};

}  // namespace lanehop
