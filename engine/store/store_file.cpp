// The store's file: "key = value" lines read without trusting them, an
// atomic replacement, and numbered copies of damaged files.
#include "engine/store/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/files/atomic_file.h"

namespace engine {
namespace store_file {
namespace {

constexpr int kMaxKeptCopies = 100;

std::string trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

bool isKeyByte(char c) { return c > ' ' && c < 127 && c != '='; }

bool isValue(const std::string& text) {
    int ignored;
    return text == "true" || text == "false" || parseInteger(text, ignored);
}

// A new file that did not exist, never through a symlink planted in its place.
int createExclusive(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Reads at most limit + 1 bytes, so the caller can tell the file was longer.
bool readUpTo(int fd, size_t limit, std::string& text) {
    char buffer[4096];
    while (text.size() <= limit) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        text.append(buffer, size_t(n));
    }
    return true;
}

// Writes bytes to a new file name, durably. The errno of the failure when
// false; EEXIST when name is taken.
bool writeNew(const std::string& name, const std::string& bytes) {
    int out = createExclusive(name);
    if (out < 0) return false;
    bool ok = writeAll(out, bytes.data(), bytes.size()) && ::fsync(out) == 0;
    int saved = errno;
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(name.c_str());
        errno = saved == EEXIST ? EIO : saved;
    }
    return ok;
}

// Copies src to a new file dst (for file systems without hard links). The
// errno of the failure when false; EEXIST when dst is taken.
bool copyTo(const std::string& src, const std::string& dst) {
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = createExclusive(dst);
    if (out < 0) {
        int saved = errno;
        ::close(in);
        errno = saved;
        return false;
    }
    bool ok = true;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, buffer, size_t(n))) {
            ok = false;
            break;
        }
    }
    ok = ok && ::fsync(out) == 0;
    int saved = errno;
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(dst.c_str());
        errno = saved == EEXIST ? EIO : saved;  // never mistaken for a taken name
    }
    return ok;
}

}  // namespace

bool parseInteger(const std::string& text, int& value) {
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = int(parsed);
    return true;
}

bool parseLine(const std::string& line, std::string& key, std::string& value, std::string& why) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) return why = "expected KEY = VALUE", false;
    key = trim(line.substr(0, equals));
    value = trim(line.substr(equals + 1));
    if (key.empty()) return why = "no key before '='", false;
    for (char c : key)
        if (!isKeyByte(c)) return why = "a key is printable and has no spaces", false;
    if (!isValue(value)) return why = "the value is not true, false or a 32-bit integer", false;
    return true;
}

ReadResult read(const std::string& path, Contents& contents) {
    contents = Contents{};
    // Without waiting: a pipe in the save's place is refused below, not
    // waited on for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        contents.reason = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    struct stat info;
    std::string text;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        contents.reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a plain file";
        ::close(fd);
        return ReadResult::Unreadable;
    }
    ok = ok && readUpTo(fd, kMaxBytes, text);
    if (!ok) contents.reason = std::strerror(errno);
    ::close(fd);
    if (!ok) return ReadResult::Unreadable;

    contents.bytes = text;
    if (text.size() > kMaxBytes) {
        // The rest is not read at all: it counts as one damage, and the
        // line cut in two is dropped with it.
        contents.truncated = true;
        text.resize(kMaxBytes);
        text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
        ++contents.damagedLines;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (trim(line).empty()) continue;
        std::string key, value, why;
        if (parseLine(line, key, value, why)) contents.values[key] = value;
        else ++contents.damagedLines;
    }
    return ReadResult::Read;
}

std::string text(const Values& values) {
    std::string lines;
    for (const auto& entry : values) lines += entry.first + " = " + entry.second + "\n";
    return lines;
}

// Tries `keep` on "PATH.damaged", "PATH.damaged.2", ... (or another
// suffix) until a name is free; keep fails with EEXIST on a taken name.
template <class Keep>
bool keepUnderFreeName(const std::string& path, Keep keep, std::string& keptAs, std::string& why,
                       const char* suffix = ".damaged") {
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        std::string name = path + suffix + (n > 1 ? "." + std::to_string(n) : "");
        if (keep(name)) {
            syncFolderOf(path);
            keptAs = name;
            return true;
        }
        if (errno != EEXIST) return why = std::strerror(errno), false;
    }
    return why = std::to_string(kMaxKeptCopies) + " copies (" + path + suffix + "...) are kept already", false;
}

bool keepAside(const std::string& path, const char* suffix, std::string& keptAs, std::string& why) {
    // The file itself, not a symlink to it that the next save writes through.
    const std::string file = linkTarget(path);
    return keepUnderFreeName(
        path,
        [&file](const std::string& name) {
            // A second name for the same bytes: nothing is copied, and link
            // never replaces an existing name.
            return ::link(file.c_str(), name.c_str()) == 0 || (errno != EEXIST && copyTo(file, name));
        },
        keptAs, why, suffix);
}

bool keepAside(const std::string& path, std::string& keptAs, std::string& why) {
    return keepAside(path, ".damaged", keptAs, why);
}

bool keepAside(const std::string& path, const std::string& bytes, std::string& keptAs, std::string& why) {
    return keepUnderFreeName(
        path, [&bytes](const std::string& name) { return writeNew(name, bytes); }, keptAs, why);
}

}  // namespace store_file
}  // namespace engine
