// writeFileAtomically: temporary file, fsync, rename, fsync of the folder.
#include "engine/files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

const char kTemporaryMark[] = ".tmp.";

// Shared by every write in the process and atomic, so writes on different threads take different
// temporary names.
std::atomic<uint64_t> nextSerial{1};

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", so the result can always
// be opened as a folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// "NAME.tmp.PID.N" -> PID; 0 when the name is not a temporary file's.
long temporaryOwner(const std::string& name) {
    size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return 0;
    // sizeof counts the closing NUL, hence the - 1. For "save.dat.tmp.4242.7" the mark is at 8,
    // the digits start at 13, and the owner is 4242.
    const char* digits = name.c_str() + mark + sizeof kTemporaryMark - 1;
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '.' || pid <= 0) return 0;
    const char* serial = end + 1;
    std::strtoull(serial, &end, 10);
    return end != serial && *end == '\0' ? pid : 0;
}

}  // namespace

// A single write may take only part of the data, so it loops until everything is out. On false,
// errno holds the reason; a write of zero bytes sets none, so EIO stands in.
bool writeAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Makes a rename in the folder durable. Failures are not reported.
void syncFolderOf(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string temporaryPath(const std::string& path, uint64_t serial) {
    return path + kTemporaryMark + std::to_string(long(::getpid())) + "." + std::to_string(serial);
}

// Only looks at the counter and reserves nothing: a write that starts in between takes this
// number.
uint64_t nextTemporarySerial() { return nextSerial.load(); }

int removeOrphanedTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const long owner = temporaryOwner(entry->d_name);
        // This process's own temporaries are left alone, since another thread may be writing one
        // now.
        if (owner == 0 || owner == long(::getpid())) continue;
        // Still alive (or another user's): its write may be under way.
        if (::kill(pid_t(owner), 0) == 0 || errno != ESRCH) continue;
        if (::unlink((prefix + entry->d_name).c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

// Follows a chain of symlinks to the final path, which need not exist. rename replaces a link
// itself, not the file behind it, so this finds the path to write when the link should stay.
std::string linkTarget(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        char target[PATH_MAX];
        // readlink adds no NUL, so one byte is kept free for it.
        ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
        if (n <= 0) return at;
        target[n] = '\0';
        // A relative target counts from the link's own folder: "/data/save" pointing to "slots/a"
        // becomes "/data/slots/a".
        at = target[0] == '/' ? std::string(target) : folderOf(at) + "/" + target;
    }
    return at;  // a loop: the write fails on it, as the read did
}

// Readers of path see either the old contents or the new, never a part. The temporary sits in the
// same folder because rename cannot cross file systems.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    // Made new, never opened through a symlink planted in its place; a
    // name taken (planted, or left by a process gone) is passed over.
    std::string temporary;
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        temporary = temporaryPath(path, nextSerial++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        // Only a taken name is worth another try, with the next serial; other errors would just
        // repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int why = errno;
        error = "cannot write " + path + ": " + std::strerror(why);
        errno = why;
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    // Saved at once, because the close and unlink below may overwrite errno. The first failure is
    // the one reported.
    int why = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) ok = false, why = errno;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false, why = errno;
    if (!ok) {
        ::unlink(temporary.c_str());
        error = "cannot write " + path + ": " + std::strerror(why);
        errno = why;
        return false;
    }
    // The new file is already in place here, so the outcome stays true whatever this sync does.
    syncFolderOf(path);
    return true;
}

}  // namespace engine
