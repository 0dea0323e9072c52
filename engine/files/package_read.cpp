// readPackageFile and readPlainFile: open without blocking, check it is a
// plain file of a sane size, read.
#include "engine/files/package_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Opens path as a plain file: O_NONBLOCK, so a FIFO planted in its place
// does not wait for a writer. The descriptor, or -1 with the reason.
int openPlain(const std::string& path, struct stat& info, std::string& why, bool* missing) {
    if (missing) *missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        why = std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a plain file";
        ::close(fd);
        return -1;
    }
    return fd;
}

// Up to size bytes into data; false with the reason when it fails or the
// file grew shorter.
bool readInto(int fd, char* data, size_t size, std::string& why) {
    size_t done = 0;
    bool readError = false;
    while (done < size) {
        ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        readError = n < 0;
        if (n <= 0) break;
        done += size_t(n);
    }
    const int saved = errno;
    if (done == size) return true;
    why = readError ? std::strerror(saved) : "it grew shorter while being read";
    return false;
}

std::string tooLarge(uint64_t size, size_t maxBytes) {
    return std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
}

}  // namespace

bool readPackageFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data, std::string& why) {
    data.clear();
    struct stat info {};
    int fd = openPlain(path, info, why, nullptr);
    if (fd < 0) return false;
    if (uint64_t(info.st_size) > maxBytes) {
        why = tooLarge(uint64_t(info.st_size), maxBytes);
        ::close(fd);
        return false;
    }
    data.resize(size_t(info.st_size));
    const bool ok = readInto(fd, reinterpret_cast<char*>(data.data()), data.size(), why);
    ::close(fd);
    if (!ok) data.clear();
    return ok;
}

bool readPlainFile(const std::string& path, size_t maxBytes, std::string& text, std::string& why, bool* missing,
                   bool* cut) {
    text.clear();
    if (cut) *cut = false;
    struct stat info {};
    int fd = openPlain(path, info, why, missing);
    if (fd < 0) return false;
    size_t size = size_t(info.st_size);
    if (uint64_t(info.st_size) > maxBytes) {
        if (!cut) {
            why = tooLarge(uint64_t(info.st_size), maxBytes);
            ::close(fd);
            return false;
        }
        *cut = true;
        size = maxBytes;
    }
    text.resize(size);
    const bool ok = readInto(fd, text.data(), size, why);
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}

}  // namespace engine
