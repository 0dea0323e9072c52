// Writing a whole file so that a kill or a power cut at any moment leaves
// either the old file or the new one, never a torn one: a temporary file
// beside it is written and fsynced, renamed over it, and the folder is
// fsynced so the rename itself is on the disk. The temporary file is made
// exclusively and never through a symlink, so a planted link is not followed.
#pragma once

#include <string>

namespace engine {

// False with one line in error ("cannot write PATH: why"); then the old file
// (if any) is untouched and no temporary file is left.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace engine
