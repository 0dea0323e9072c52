// The program's folders: the ones the command line names are checked before
// anything runs, and the cache folder is chosen.
#pragma once

#include <string>

#include "backend/desktop/command_line.h"

namespace desktop {

// False with one line in error when --data-dir is not a folder and cannot
// be made one, or --assets is missing, not a folder or holds no pictures.
// Nothing is written when it fails.
bool checkFolders(const RunOptions& options, std::string& error);

// Where files that may be lost go (the crash picture): $XDG_CACHE_HOME/lanehop,
// else ~/.cache/lanehop; empty when neither can be named.
std::string userCacheFolder();

}  // namespace desktop
