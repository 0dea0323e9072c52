// The world's board a session plays with: with a server set (--server,
// else LANEHOP_SERVER in the environment) a world client that reaches it
// in the background; else none, and the game is offline. A replay played
// (--input) and a session recorded (--record) have no server.
#pragma once

#include <memory>
#include <string>

#include "backend/desktop/command_line.h"
#include "backend/world/world_service.h"

namespace desktop {

// Null when there is no server. A bad LANEHOP_SERVER is said in one line,
// and the game plays offline.
std::unique_ptr<world::WorldService> startWorld(const RunOptions& options, const std::string& dataDir);

}  // namespace desktop
