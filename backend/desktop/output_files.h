// The files a run is told to write (--video, --record), checked against
// the disk before anything runs: a name the command line cannot judge by
// its text alone (./ride.txt is ride.txt; a link to it is too).
#pragma once

#include <string>

#include "backend/desktop/command_line.h"

namespace desktop {

// 0 when the outputs may be written; else the exit status (2: the command
// line asks to write over its own --input; 1: the video cannot be made
// there) with one line in error. The video goes only to a regular file or
// a new name: never over a folder, a device or a pipe.
int checkOutputFiles(const RunOptions& options, std::string& error);

// Whether the two names are one file on the disk (both must exist).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace desktop
