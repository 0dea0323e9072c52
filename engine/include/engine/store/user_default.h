// UserDefault: the persistent key-value store. Typed booleans and 32-bit
// integers in one flat namespace of string keys, kept in one human-readable
// file ("save.txt" in the writable folder, one "key = value" line each).
//
// Every change reaches the disk atomically and durably (see store_file.h);
// the changes made inside one Group reach it as one replacement, so a kill
// never leaves half of them. The player's progress is never written over:
// - No file is a first run. A file that exists but cannot be read (no
//   permission, a folder in its place, an I/O error) is left untouched and
//   one log line says why; the session plays on from the defaults and saves
//   its progress in a new file beside it, "save.txt.session", for the player
//   to keep or drop. (Its changes cannot be merged into a file never read.)
// - Damage costs only what is damaged: a line that is not "key = value", a
//   value of the other type or out of the reader's range loses its own key;
//   the file as it was is kept aside (numbered: "save.txt.damaged",
//   "save.txt.damaged.2", ...), one log line says so, and the good keys are
//   saved again at once.
// - A save that fails (a full disk) keeps the state in memory, says so once,
//   and is tried again at the next change.
//
// The saves are the file writer's (file_writer.h): each change hands it the
// whole file's text, and the main thread goes on at once. Reading the file
// again (reload(), a new writable folder) waits for the saves still on
// their way first; so does flush(), and the store's end.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class FileWriter;

class UserDefault {
public:
    explicit UserDefault(FileWriter& writer) : writer_(writer) {}
    ~UserDefault();  // flush()
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    static UserDefault& get();

    // A key never written gives the default; one holding the other type is
    // damage of that key (see above) and gives the default.
    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key, int defaultValue);
    // The same, for a value that only makes sense in [min, max]: outside it
    // is damage of that key.
    int getIntegerForKey(const std::string& key, int defaultValue, int min, int max);
    // Whether the key holds a value of either type.
    bool hasKey(const std::string& key);
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);

    // The sets made while a Group lives reach the disk together, as one
    // atomic replacement, when the outermost Group ends.
    class Group {
    public:
        explicit Group(UserDefault& store);
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        UserDefault& store_;
    };

    // Waits until every change made so far is on the disk (or has failed,
    // and said so).
    void flush();
    // Reads the file of the current writable folder again (after the folder
    // changes, or in tests).
    void reload();
    std::string filePath() const;
    // The values as "key = value" lines, in key order.
    std::vector<std::string> lines();
    // Replaces every value with these "key = value" lines and saves them (a
    // replay's saved game). False, changing nothing, with "line N: why" in
    // error when a line is not one.
    bool replaceAll(const std::vector<std::string>& lines, std::string& error);

private:
    void loadIfNeeded();
    void changed(const std::string& key);
    void save();
    void saved(const std::string& path, bool ok, const std::string& why);
    void damaged(const std::string& key, const char* why);
    void keepDamagedFile(const std::string& what);

    FileWriter& writer_;
    std::map<std::string, std::string> values_;
    std::string loadedFrom_;
    bool loaded_ = false;
    int groupDepth_ = 0;
    bool savePending_ = false;
    // The file exists but could not be read (or kept aside when damaged):
    // it is never written over; saves go to the session file beside it.
    bool unreadable_ = false;
    bool saveFailing_ = false;  // said once, until a save works again (as the saves land)
};

}  // namespace engine
