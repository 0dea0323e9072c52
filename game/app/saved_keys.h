// The names of everything the game keeps between runs, in the engine's
// key-value store. Each read names its own default where it reads.
#pragma once

#include <climits>
#include <string>

#include "engine/store/user_default.h"
#include "menus/config.h"

namespace lanehop {

namespace keys {

constexpr const char* DEFAULT = "DEFAULT";      // bool, true until the first start is done
constexpr const char* MONEY = "KEY_MONEY";      // int, the player's coins
constexpr const char* SELECT = "KEY_SELECT";    // int, the vehicle ridden (a type code of the vehicle catalogue)
constexpr const char* STATE = "KEY_STATE";      // int, the street ambience of the next ride (0..4)
constexpr const char* MUSIC = "KEY_MUSIC";      // bool, music switch
constexpr const char* SOUND = "KEY_SOUND";      // bool, sound-effect switch
constexpr const char* RECORD = "KEY_RECORD";    // bool, screen-recording switch (never written)
constexpr const char* BEST = "KEY_BEST";        // int, best score ever

// "KEY_UNLOCK_%d": bool, whether that vehicle is unlocked.
inline std::string unlock(int vehicle) { return "KEY_UNLOCK_" + std::to_string(vehicle); }

constexpr int kAmbienceCount = 5;  // street ambiences 0..4

// The integer keys as the game reads them: a value outside its range is
// damage of that key and reads as the default. Coins and the best score
// are never negative, and any int the store holds above that is theirs.
inline int money() { return engine::UserDefault::get().getIntegerForKey(MONEY, 0, 0, INT_MAX); }
inline int best() { return engine::UserDefault::get().getIntegerForKey(BEST, 0, 0, INT_MAX); }
inline int selected() { return engine::UserDefault::get().getIntegerForKey(SELECT, 0, 0, Config::kVehicleCount - 1); }
inline int ambience() { return engine::UserDefault::get().getIntegerForKey(STATE, 0, 0, kAmbienceCount - 1); }

}  // namespace keys

}  // namespace lanehop
