// FolderLock: one game at a time on a data folder. Two games saving into
// one folder would each write its whole state over the other's, so the
// game holds an exclusive lock (flock) on "lanehop.lock" in the folder for
// as long as it runs; a second one finds it held and does not start. The
// lock goes with the process, however it ends (a kill included), so a
// stale lock file never keeps the game out.
#pragma once

#include <string>

namespace desktop {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the folder's lock; then removes the temporary files that a
    // writer killed in the middle of a write left there. False with one
    // line in error when another game holds the lock or it cannot be made.
    bool take(const std::string& folder, std::string& error);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace desktop
