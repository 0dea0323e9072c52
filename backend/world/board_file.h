// The world's boards as this device last fetched them, kept in the save
// folder ("world-board.json") so that a game started without a network
// still shows what it last had: each period's top 50, when it was fetched,
// and the player's own row.
#pragma once

#include <string>

#include "backend/world/world_service.h"

namespace world {

constexpr const char* kBoardFileName = "world-board.json";

// The text of the file for these boards (those never fetched left out).
std::string boardFileText(const WorldBoard (&boards)[kPeriods]);
// The boards of a file's text, each fetched one as Kept; false, with one
// line in `why`, when it is not such a file (the boards are left as they were).
bool readBoardFile(const std::string& text, WorldBoard (&boards)[kPeriods], std::string& why);

}  // namespace world
