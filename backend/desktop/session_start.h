// What every session does before the app is made, in the window and
// headless alike, so that a replay starts where its recording started.
#pragma once

#include <string>

#include "backend/desktop/command_line.h"
#include "backend/rides/replay.h"

namespace desktop {

class SessionStart {
public:
    // Reads the --input replay, if any. False with a line in error.
    bool load(const RunOptions& options, std::string& error);
    // A replay already in memory instead (a ride sent to the server).
    void use(Replay replay);
    const Replay* replay() const { return hasReplay_ ? &replay_ : nullptr; }

    // With the save folder chosen: puts the random source back where a fresh
    // process starts it, lays down the replay's saved game (a different save
    // in the folder kept aside first, and said), and opens the
    // --record file with the saved game as it stands. False with a line in
    // error when the recording cannot be made.
    bool begin(const RunOptions& options, const std::string& dataDir, std::string& error);
    ReplayWriter* recorder() { return recorder_.isOpen() ? &recorder_ : nullptr; }

    // How many frames a run goes: --frames, else the replay's length; -1
    // for no limit.
    int64_t frameLimit(const RunOptions& options) const;

private:
    bool keepSaveAside(const RunOptions& options, std::string& error);

    Replay replay_;
    bool hasReplay_ = false;
    ReplayWriter recorder_;
};

}  // namespace desktop
