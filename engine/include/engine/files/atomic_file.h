// Writing a whole file so that a kill or a power cut at any moment leaves
// either the old file or the new one, never a torn one: a temporary file
// beside it is written and fsynced, renamed over it, and the folder is
// fsynced so the rename itself is on the disk. The temporary file is made
// exclusively and never through a symlink, so a planted link is not followed.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// False with one line in error ("cannot write PATH: why"); then the old file
// (if any) is untouched and no temporary file is left.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

// The pieces it is made of, for writers with their own sequence (the
// store's kept copies of damaged files):
// every byte to fd, through short writes and EINTR; false with errno set.
bool writeAll(int fd, const char* data, size_t size);
// Makes a rename or a new name inside the file's folder durable.
void syncFolderOf(const std::string& path);

}  // namespace engine
