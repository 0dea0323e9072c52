// readPackageFile: open, check it is a plain file of a sane size, read.
#include "engine/files/package_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

// On success data holds the file's bytes and why is left as it was; on each false return data is
// empty and why holds the reason.
bool readPackageFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data, std::string& why) {
    data.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return why = std::strerror(errno), false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a plain file";
        ::close(fd);
        return false;
    }
    // Checked before the resize, so an oversized file costs no memory; exactly maxBytes still
    // passes.
    if (uint64_t(info.st_size) > maxBytes) {
        why = std::to_string(info.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
        ::close(fd);
        return false;
    }
    data.resize(size_t(info.st_size));
    size_t done = 0;
    bool readError = false;
    // A read may return fewer bytes than asked: with 100 expected, 60 and then 0 leaves done at
    // 60, reported below as a shrunken file.
    while (done < data.size()) {
        ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        readError = n < 0;
        if (n <= 0) break;
        done += size_t(n);
    }
    // Kept now because close may overwrite errno.
    const int saved = errno;
    ::close(fd);
    if (done != data.size()) {
        data.clear();
        return why = readError ? std::strerror(saved) : "it grew shorter while being read", false;
    }
    return true;
}

}  // namespace engine
