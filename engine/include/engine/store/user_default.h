// UserDefault: the persistent key-value store. Typed booleans and 32-bit
// integers in one flat namespace of string keys, kept in one human-readable
// file ("save.txt" in the writable folder, one "key = value" line each).
//
// Every set reaches the disk atomically and durably: a temporary file is
// written and fsynced, renamed over the old one, and the folder is fsynced,
// so a kill or a power cut at any moment leaves the old or the new state.
// A damaged file (lines that are not "key = value") is kept aside as
// "save.txt.damaged" and one log line says so; the keys of its good lines
// keep their values, the others read as their defaults.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class UserDefault {
public:
    static UserDefault& get();
    static UserDefault* getInstance() { return &get(); }

    // A key never written (or holding the other type) gives the default.
    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key, int defaultValue);
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);

    // Reads the file of the current writable folder again (after the folder
    // changes, or in tests).
    void reload();
    std::string filePath() const;
    // Every value as its line of the file ("key = value"), in the file's order.
    std::vector<std::string> lines();

private:
    void loadIfNeeded();
    void save();
    std::map<std::string, std::string> values_;
    std::string loadedFrom_;
    bool loaded_ = false;
};

}  // namespace engine
