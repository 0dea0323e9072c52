// The periods' names and the world of a game with no server.
#include "backend/world/world_service.h"

namespace world {

const char* periodName(Period period) {
    switch (period) {
    case Period::Day: return "day";
    case Period::Week: return "week";
    case Period::All: return "all";
    }
    // Reached only by a value outside the three enumerators, such as a bad cast from int.
    return "all";
}

// Set once here: fetchBoard() and poll() do nothing, so rows stay empty and version stays 0.
OfflineWorld::OfflineWorld() {
    for (WorldBoard& board : boards_) {
        board.state = WorldBoard::State::Offline;
        board.problem = "no server is set";
    }
}

void OfflineWorld::fetchReplay(const std::string& id) {
    replay_.state = ReplayFetch::State::Failed;
    replay_.id = id;
    replay_.problem = "no server is set";
    // Raised even when the same id fails again, so a page comparing versions notices the repeat.
    ++replay_.version;
}

// Leaves name_ alone, so playerName() stays empty.
void OfflineWorld::setName(const std::string& name) {
    nameAnswer_.state = NameAnswer::State::Offline;
    nameAnswer_.name = name;
    nameAnswer_.problem = "no server is set";
    ++nameAnswer_.version;
}

// The text is dropped, not queued.
void OfflineWorld::sendFeedback(const std::string&) {
    feedback_.state = FeedbackNotice::State::NoServer;
    ++feedback_.version;
}

}  // namespace world
