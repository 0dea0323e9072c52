// FolderLock: flock on the data folder's lock file.
#include "backend/desktop/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backend/rides/ride_services.h"
#include "engine/files/atomic_file.h"

namespace desktop {

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderLock::take(const std::string& folder, std::string& error) {
    if (fd_ >= 0) return true;
    const std::string path = inFolder(folder, "lanehop.lock");
    // Never through a planted symlink; not handed to the processes the game
    // starts (their own folders are their own).
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return error = "lanehop: cannot lock the data folder " + folder + ": " + std::strerror(errno), false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            return error = "lanehop: another lanehop is playing on the data folder " + folder +
                           " (one game a folder at a time); close it, or give this one another --data-dir",
                   false;
        return error = "lanehop: cannot lock the data folder " + folder + ": " + std::strerror(why), false;
    }
    fd_ = fd;
    engine::removeOrphanedTemporaries(folder);
    return true;
}

}  // namespace desktop
