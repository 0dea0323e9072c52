// UserDefault: the values in memory, read from and saved to the store file
// (store_file.h), with groups, damage and failed saves handled here.
#include "engine/store/user_default.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

#include "engine/base/log.h"
#include "engine/files/atomic_file.h"
#include "engine/files/file_utils.h"
#include "engine/files/file_writer.h"
#include "engine/context/engine.h"
#include "engine/store/store_file.h"

namespace engine {
namespace {

const char* const kFileName = "save.txt";
const char* const kSessionSuffix = ".session";
const char* const kTrue = "true";
const char* const kFalse = "false";
constexpr int kMostSessionFiles = 100;

bool isBool(const std::string& value) { return value == kTrue || value == kFalse; }

std::string sessionFile(const std::string& save, int n) {
    return save + kSessionSuffix + (n > 1 ? "." + std::to_string(n) : "");
}

// The first session file beside save that holds no file yet; empty when
// every name is taken.
std::string freeSessionFile(const std::string& save) {
    for (int n = 1; n <= kMostSessionFiles; ++n) {
        const std::string name = sessionFile(save, n);
        if (::access(name.c_str(), F_OK) != 0 && errno == ENOENT) return name;
    }
    return "";
}

// The save written through a symlink at path; when the disk is full, the
// expendable files are deleted one at a time, the save tried after each.
// Runs on the writer's thread: the names of the files dropped go to dropped.
bool writeSave(const std::string& path, const std::string& text, const std::vector<std::string>& expendables,
               std::vector<std::string>& dropped, std::string& error) {
    const std::string target = linkTarget(path);
    if (writeFileAtomically(target, text, error)) return true;
    for (const std::string& file : expendables) {
        if (errno != ENOSPC && errno != EDQUOT) return false;
        if (::unlink(file.c_str()) != 0) {
            errno = ENOSPC;
            continue;
        }
        dropped.push_back(file);
        if (writeFileAtomically(target, text, error)) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

UserDefault::~UserDefault() { finish(); }

UserDefault& UserDefault::get() { return Engine::current().store(); }

void UserDefault::flush() { writer_.flush(); }

void UserDefault::finish() {
    flush();
    if (finished_) return;
    finished_ = true;
    if (!saveFailing_) return;
    save();
    flush();
    if (saveFailing_)
        logErrorItem(LogId::SaveLost, "store", "the game ends and its progress is not saved: %s", lastFailure_.c_str());
}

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
    path_ = loadedFrom_;
    saveFailing_ = false;
    readBytes_.clear();
    readCut_ = false;
    haveBytes_ = false;
    keptAs_.clear();
    readUntouched_ = false;
    store_file::Contents contents;
    switch (store_file::read(loadedFrom_, contents)) {
    case store_file::ReadResult::Missing: return;  // a first run: every key has its default
    case store_file::ReadResult::Unreadable: loadSession(contents.reason); return;
    case store_file::ReadResult::Read: break;
    }
    readFrom(loadedFrom_);
}

// The save cannot be read: the session goes on in the first session file
// beside it that reads (the last such session's progress carries on) or
// is new; one that cannot be read either is passed over, untouched.
void UserDefault::loadSession(const std::string& why) {
    path_.clear();
    for (int n = 1; n <= kMostSessionFiles && path_.empty(); ++n) {
        const std::string name = sessionFile(loadedFrom_, n);
        store_file::Contents contents;
        switch (store_file::read(name, contents)) {
        case store_file::ReadResult::Missing: path_ = name; break;
        case store_file::ReadResult::Read: path_ = name; break;
        case store_file::ReadResult::Unreadable: break;
        }
    }
    if (path_.empty()) {
        logErrorItem(LogId::SaveUnreadable, "store",
                     "cannot read \"%s\" (%s): it is left untouched; every session file beside it is taken, so this session is not saved",
                     loadedFrom_.c_str(), why.c_str());
        return;
    }
    const bool goesOn = ::access(path_.c_str(), F_OK) == 0;
    logErrorItem(LogId::SaveUnreadable, "store",
                 "cannot read \"%s\" (%s): it is left untouched; this session %s \"%s\"", loadedFrom_.c_str(),
                 why.c_str(), goesOn ? "goes on from the last one, saved in" : "starts from the defaults and is saved in",
                 path_.c_str());
    readFrom(path_);
}

// Takes the values of a file that reads (path_), keeping its bytes for a
// copy should damage be found later. False when it does not read.
bool UserDefault::readFrom(const std::string& path) {
    store_file::Contents contents;
    if (store_file::read(path, contents) != store_file::ReadResult::Read) return false;
    values_ = std::move(contents.values);
    readBytes_ = std::move(contents.bytes);
    readCut_ = contents.truncated;
    haveBytes_ = true;
    if (contents.damagedLines == 0) return true;
    const int n = contents.damagedLines;
    keepDamagedFile(std::to_string(n) + " unreadable line" + (n == 1 ? "" : "s"));
    return true;
}

// Keeps the file as it was read under a new name, then saves the keys that
// read well over it. A file that cannot be kept aside is never written:
// the session goes on in a new session file.
void UserDefault::keepDamagedFile(const std::string& what) {
    if (path_.empty() || readUntouched_) {
        logErrorItem(LogId::SaveDamaged, "store", "\"%s\" is damaged (%s): what cannot be read starts from its default",
                     loadedFrom_.c_str(), what.c_str());
        return;
    }
    std::string why;
    // Once kept, the copy holds the bytes as read; a later damage of the
    // same reading needs no second one. A file cut at the limit was kept at
    // once, before any save, as a second name of the whole file; so is one
    // this session wrote itself (none was there to read).
    const bool asItStands = readCut_ || !haveBytes_;
    const bool keptAlready = haveBytes_ && !keptAs_.empty();
    if (!keptAlready && !(asItStands ? store_file::keepAside(path_, keptAs_, why)
                                     : store_file::keepAside(path_, readBytes_, keptAs_, why))) {
        const std::string damagedFile = path_;
        path_ = freeSessionFile(loadedFrom_);
        logErrorItem(LogId::SaveNotKeptAside, "store",
                     "\"%s\" is damaged (%s) and cannot be kept aside (%s): it is left untouched; this session is saved in \"%s\"",
                     damagedFile.c_str(), what.c_str(), why.c_str(), path_.empty() ? "(no free name)" : path_.c_str());
        readUntouched_ = true;  // the file read is never written: nothing more to keep of it
        return;
    }
    logErrorItem(LogId::SaveDamaged, "store",
                 "\"%s\" is damaged (%s): what cannot be read starts from its default, the file as it was is kept as \"%s\"",
                 path_.c_str(), what.c_str(), keptAs_.c_str());
    // At once, not in the background: until the good keys are saved the
    // file and its kept copy may be one (a link), and a kill would lose them.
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
    if (path_.empty()) return;  // no file is ours to write: said when it was found
    auto dropped = std::make_shared<std::vector<std::string>>();
    writer_.run(
        [path = path_, text = store_file::text(values_), expendables = expendables_ ? expendables_() : std::vector<std::string>{},
         dropped](std::string& error) { return writeSave(path, text, expendables, *dropped, error); },
        [this, path = path_, dropped](bool ok, const std::string& why) { saved(path, ok, why, *dropped); });
}

// A save's outcome, in the order of the saves.
void UserDefault::saved(const std::string& path, bool ok, const std::string& why,
                        const std::vector<std::string>& dropped) {
    if (!dropped.empty())
        logErrorItem(LogId::SaveMadeRoom, "store", "the disk is full: deleted %s to save \"%s\"%s", joined(dropped).c_str(),
                     path.c_str(), ok ? "" : ", and still no room");
    if (ok) {
        if (saveFailing_) logInfoItem(LogId::SavedAgain, "store", "\"%s\" is saved again", path.c_str());
        saveFailing_ = false;
        return;
    }
    lastFailure_ = why;
    if (!saveFailing_)
        logErrorItem(LogId::SaveFailed, "store",
                     "%s: the game goes on with its progress in memory and saves it at the next change", why.c_str());
    saveFailing_ = true;
}

}  // namespace engine
