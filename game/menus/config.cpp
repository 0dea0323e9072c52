// Config: prices and rows of the vehicle catalogue.
#include "menus/config.h"

namespace lanehop {

const Vehicle* Config::vehicle(int type) { return vehicleOf(type); }

int Config::getCoinByID(int type) {
    const Vehicle* info = vehicle(type);
    return info ? info->price : 0;
}

}  // namespace lanehop
