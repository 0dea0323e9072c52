// UserDefault: the values in memory, read from and saved to the store file
// (store_file.h), with groups, damage and failed saves handled here.
#include "engine/store/user_default.h"

#include <cstdint>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/files/file_writer.h"
#include "engine/runner/engine.h"
#include "engine/store/store_file.h"

namespace engine {
namespace {

const char* const kFileName = "save.txt";
const char* const kSessionSuffix = ".session";
const char* const kTrue = "true";
const char* const kFalse = "false";

bool isBool(const std::string& value) { return value == kTrue || value == kFalse; }

}  // namespace

UserDefault::~UserDefault() { flush(); }

UserDefault& UserDefault::get() { return Engine::current().store(); }

void UserDefault::flush() { writer_.flush(); }

std::string UserDefault::filePath() const { return FileUtils::get().getWritablePath() + kFileName; }

// Loads the file of the current writable folder on first use, and again
// whenever the writable folder has changed since.
void UserDefault::loadIfNeeded() {
    if (!loaded_ || loadedFrom_ != filePath()) reload();
}

void UserDefault::reload() {
    flush();  // the file as the last change left it, and the outcomes of the old folder's saves said
    values_.clear();
    loaded_ = true;
    loadedFrom_ = filePath();
    unreadable_ = false;
    saveFailing_ = false;
    store_file::Contents contents;
    switch (store_file::read(loadedFrom_, contents)) {
    case store_file::ReadResult::Missing: return;  // a first run: every key has its default
    case store_file::ReadResult::Unreadable:
        unreadable_ = true;
        logErrorItem(LogId::SaveUnreadable, "store",
                     "cannot read \"%s\" (%s): it is left untouched; this session starts from the defaults and is saved in \"%s%s\"",
                     loadedFrom_.c_str(), contents.reason.c_str(), loadedFrom_.c_str(), kSessionSuffix);
        return;
    case store_file::ReadResult::Read: break;
    }
    values_ = std::move(contents.values);
    if (contents.damagedLines == 0) return;
    const int n = contents.damagedLines;
    keepDamagedFile(std::to_string(n) + " unreadable line" + (n == 1 ? "" : "s"));
}

// Keeps the file as it is on the disk under a new name, then saves the keys
// that read well over it. A file that cannot be kept aside is never written.
void UserDefault::keepDamagedFile(const std::string& what) {
    if (unreadable_) {
        logErrorItem(LogId::SaveDamaged, "store",
                     "\"%s\" is damaged (%s): what cannot be read starts from its default",
                     loadedFrom_.c_str(), what.c_str());
        return;
    }
    std::string keptAs, why;
    if (!store_file::keepAside(loadedFrom_, keptAs, why)) {
        unreadable_ = true;
        logErrorItem(LogId::SaveNotKeptAside, "store",
                     "\"%s\" is damaged (%s) and cannot be kept aside (%s): it is left untouched; this session is saved in \"%s%s\"",
                     loadedFrom_.c_str(), what.c_str(), why.c_str(), loadedFrom_.c_str(), kSessionSuffix);
        return;
    }
    logErrorItem(LogId::SaveDamaged, "store",
                 "\"%s\" is damaged (%s): what cannot be read starts from its default, the old file is kept as \"%s\"",
                 loadedFrom_.c_str(), what.c_str(), keptAs.c_str());
    // At once, not in the background: until the good keys are saved the
    // file and its kept copy are one (a link), and a kill would lose them.
    save();
    flush();
}

// A value that is not what its reader expects costs its own key only.
void UserDefault::damaged(const std::string& key, const char* why) {
    const std::string what = "\"" + key + " = " + values_[key] + "\": " + why;
    values_.erase(key);
    keepDamagedFile(what);
}

bool UserDefault::hasKey(const std::string& key) {
    loadIfNeeded();
    return values_.count(key) != 0;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    loadIfNeeded();
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    if (!isBool(found->second)) {
        damaged(key, "a number where a switch belongs");
        return defaultValue;
    }
    return found->second == kTrue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    return getIntegerForKey(key, defaultValue, INT32_MIN, INT32_MAX);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue, int min, int max) {
    loadIfNeeded();
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    int value;
    if (!store_file::parseInteger(found->second, value)) {
        damaged(key, "a switch where a number belongs");
        return defaultValue;
    }
    if (value < min || value > max) {
        const std::string why = "out of the range " + std::to_string(min) + " to " + std::to_string(max);
        damaged(key, why.c_str());
        return defaultValue;
    }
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

UserDefault::Group::Group(UserDefault& store) : store_(store) {
    store_.loadIfNeeded();
    ++store_.groupDepth_;
}

UserDefault::Group::~Group() {
    if (--store_.groupDepth_ == 0 && store_.savePending_) store_.save();
}

std::vector<std::string> UserDefault::lines() {
    loadIfNeeded();
    std::vector<std::string> out;
    for (const auto& entry : values_) out.push_back(entry.first + " = " + entry.second);
    return out;
}

bool UserDefault::replaceAll(const std::vector<std::string>& lines, std::string& error) {
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string key, value, why;
        if (!store_file::parseLine(lines[i], key, value, why))
            return error = "line " + std::to_string(i + 1) + ": " + why, false;
        values[key] = value;
    }
    loadIfNeeded();
    values_ = std::move(values);
    save();
    return true;
}

// Writes every value, or marks them for the end of the group. A failed
// save leaves the values in memory for the next change to try again.
void UserDefault::save() {
    if (groupDepth_ > 0) {
        savePending_ = true;
        return;
    }
    savePending_ = false;
    std::string path = unreadable_ ? loadedFrom_ + kSessionSuffix : loadedFrom_;
    writer_.write(path, store_file::text(values_),
                  [this, path](bool ok, const std::string& why) { saved(path, ok, why); });
}

// A save's outcome, in the order of the saves.
void UserDefault::saved(const std::string& path, bool ok, const std::string& why) {
    if (ok) {
        if (saveFailing_) logInfoItem(LogId::SavedAgain, "store", "\"%s\" is saved again", path.c_str());
        saveFailing_ = false;
        return;
    }
    if (!saveFailing_)
        logErrorItem(LogId::SaveFailed, "store",
                     "%s: the game goes on with its progress in memory and saves it at the next change", why.c_str());
    saveFailing_ = true;
}

}  // namespace engine
