// UserDefault: "save.txt" in the writable folder, one "key = value" line per
// key, the value "true", "false" or a decimal 32-bit integer.
//
// Each set rewrites the whole file through a temporary file that is fsynced
// and renamed over the old one, then fsyncs the folder so the rename itself
// is on the disk: a kill or a power cut leaves the old file or the new one.
#include "engine/store/user_default.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace engine {
namespace {

const char* const kFileName = "save.txt";
const char* const kTrue = "true";
const char* const kFalse = "false";

std::string trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// A decimal integer that fits 32 bits, and nothing else.
bool parseInteger(const std::string& text, int& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = int(parsed);
    return true;
}

bool isValue(const std::string& text) {
    int ignored;
    return text == kTrue || text == kFalse || parseInteger(text, ignored);
}

// Reads "key = value" lines (blank lines are allowed). A line that is not
// one is skipped, so one damaged line costs only its own key; returns how
// many lines were skipped.
int parseStore(std::istream& in, std::map<std::string, std::string>& values) {
    int skipped = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (trim(line).empty()) continue;
        size_t equals = line.find('=');
        std::string key = equals == std::string::npos ? "" : trim(line.substr(0, equals));
        std::string value = equals == std::string::npos ? "" : trim(line.substr(equals + 1));
        if (key.empty() || key.find_first_of(" \t") != std::string::npos || !isValue(value)) {
            ++skipped;
            continue;
        }
        values[key] = value;
    }
    if (in.bad()) ++skipped;
    return skipped;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Makes a rename inside `folder` durable.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

UserDefault& UserDefault::get() {
    static UserDefault store;
    return store;
}

std::string UserDefault::filePath() const { return FileUtils::get().getWritablePath() + kFileName; }

// Loads the file of the current writable folder on first use, and again
// whenever the writable folder has changed since.
void UserDefault::loadIfNeeded() {
    if (!loaded_ || loadedFrom_ != filePath()) reload();
}

void UserDefault::reload() {
    values_.clear();
    loaded_ = true;
    loadedFrom_ = filePath();
    std::ifstream in(loadedFrom_);
    if (!in) return;  // first run: every key has its default
    const int skipped = parseStore(in, values_);
    if (skipped == 0) return;
    // Keep the damaged file as it was, for the player or a bug report; the
    // keys that could be read stay, the others read as their defaults, and
    // the next write starts a good file.
    in.close();
    std::string aside = loadedFrom_ + ".damaged";
    if (std::rename(loadedFrom_.c_str(), aside.c_str()) == 0)
        logError("store", "\"%s\" is damaged (%d unreadable line%s): those keys start from their defaults, the old file is kept as \"%s\"",
                 loadedFrom_.c_str(), skipped, skipped == 1 ? "" : "s", aside.c_str());
    else
        logError("store", "\"%s\" is damaged (%d unreadable line%s): those keys start from their defaults (could not keep it aside: %s)",
                 loadedFrom_.c_str(), skipped, skipped == 1 ? "" : "s", std::strerror(errno));
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    loadIfNeeded();
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    if (found->second == kTrue) return true;
    if (found->second == kFalse) return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    loadIfNeeded();
    auto found = values_.find(key);
    int value;
    if (found == values_.end() || !parseInteger(found->second, value)) return defaultValue;
    return value;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    loadIfNeeded();
    values_[key] = value ? kTrue : kFalse;
    save();
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    loadIfNeeded();
    values_[key] = std::to_string(value);
    save();
}

std::vector<std::string> UserDefault::lines() {
    loadIfNeeded();
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) out.push_back(entry.first + " = " + entry.second);
    return out;
}

void UserDefault::save() {
    std::ostringstream text;
    for (const auto& entry : values_) text << entry.first << " = " << entry.second << '\n';
    std::string path = filePath();
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("store", "cannot write \"%s\": %s", temporary.c_str(), std::strerror(errno));
        return;
    }
    bool ok = writeAll(fd, text.str()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        logError("store", "cannot save \"%s\": %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return;
    }
    syncFolder(FileUtils::get().getWritablePath());
}

}  // namespace engine
