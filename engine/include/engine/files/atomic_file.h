// Writing a whole file so that a kill or a power cut at any moment leaves
// either the old file or the new one, never a torn one: a temporary file
// beside it is written and fsynced, renamed over it, and the folder is
// fsynced so the rename itself is on the disk. The temporary file is made
// exclusively and never through a symlink, so a planted link is not followed;
// its name is this writer's own ("NAME.tmp.PID.N": the process and its
// write), so two writers of one file never use, or delete, each other's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// False with one line in error ("cannot write PATH: why") and errno set;
// then the old file (if any) is untouched and no temporary file is left.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

// The temporary file of this process's write number `serial` of path, and
// the number the next write takes.
std::string temporaryPath(const std::string& path, uint64_t serial);
uint64_t nextTemporarySerial();
// Removes the temporary files in folder that a process now gone left
// behind (killed in the middle of a write). The number removed.
int removeOrphanedTemporaries(const std::string& folder);

// Where a write of path lands: path itself, or, when path is a symlink (a
// chain of them), the name it ends at, so the link stays a link.
std::string linkTarget(const std::string& path);

// The pieces it is made of, for writers with their own sequence (the
// store's kept copies of damaged files):
// every byte to fd, through short writes and EINTR; false with errno set.
bool writeAll(int fd, const char* data, size_t size);
// Makes a rename or a new name inside the file's folder durable.
void syncFolderOf(const std::string& path);

}  // namespace engine
