// UserDefault: the persistent key-value store. Typed booleans and 32-bit
// integers in one flat namespace of string keys, kept in one human-readable
// file ("save.txt" in the writable folder, one "key = value" line each).
//
// Every change reaches the disk atomically and durably (see store_file.h);
// the changes made inside one Group reach it as one replacement, so a kill
// never leaves half of them. The player's progress is never written over:
// - No file is a first run. A file that exists but cannot be read (no
//   permission, a folder in its place, an I/O error) is left untouched and
//   one log line says why; the session plays on in a file beside it,
//   "save.txt.session", for the player to keep or drop. (Its changes cannot
//   be merged into a file never read.) The next session while save.txt is
//   still unreadable goes on from that file, so no session's progress is
//   written over by the next one's defaults; a session file that cannot be
//   read either is passed over for "save.txt.session.2", and so on.
// - Damage costs only what is damaged: a line that is not "key = value", a
//   value of the other type or out of the reader's range loses its own key;
//   the file as it was read, byte for byte, is kept aside (numbered:
//   "save.txt.damaged", "save.txt.damaged.2", ...), one log line says so,
//   and the good keys are saved again at once.
// - A save.txt that is a symlink (a synced copy) is written through: the
//   file it points to is replaced, and the link stays.
// - A save that fails (a full disk) keeps the state in memory, says so once,
//   and is tried again at the next change. A save that finds the disk full
//   first deletes what can be made again (setExpendables), one file at a
//   time, and is tried again after each: the progress wins over every
//   other file. At the end (finish()) a save still failing is tried once
//   more, and its failure said.
//
// The saves are the file writer's (file_writer.h): each change hands it the
// whole file's text, and the main thread goes on at once. Reading the file
// again (reload(), a new writable folder) waits for the saves still on
// their way first; so does flush(), and the store's end.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class FileWriter;

class UserDefault {
public:
    explicit UserDefault(FileWriter& writer) : writer_(writer) {}
    ~UserDefault();  // finish()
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
    // The end of the program: flush(), and a save that failed is tried once
    // more; if it fails again one log line says the progress is not saved.
    void finish();
    // The files the store may delete, most expendable first, when a save
    // finds the disk full (the last ride's replay, older replays, the crash
    // picture). Asked on the main thread at each save; empty for none.
    using Expendables = std::function<std::vector<std::string>()>;
    void setExpendables(Expendables expendables) { expendables_ = std::move(expendables); }
    // Reads the file of the current writable folder again (after the folder
    // changes, or in tests).
    void reload();
    std::string filePath() const;
    // The file the saves go to: filePath(), or the session file beside it
    // when that one cannot be read or kept aside (empty: none is free).
    const std::string& savePath() const { return path_; }
    // The values as "key = value" lines, in key order.
    std::vector<std::string> lines();
    // Replaces every value with these "key = value" lines and saves them (a
    // replay's saved game). False, changing nothing, with "line N: why" in
    // error when a line is not one.
    bool replaceAll(const std::vector<std::string>& lines, std::string& error);

private:
    void loadIfNeeded();
    void loadSession(const std::string& why);
    bool readFrom(const std::string& path);
    void changed(const std::string& key);
    void save();
    void saved(const std::string& path, bool ok, const std::string& why, const std::vector<std::string>& dropped);
    void damaged(const std::string& key, const char* why);
    void keepDamagedFile(const std::string& what);

    FileWriter& writer_;
    Expendables expendables_;
    std::map<std::string, std::string> values_;
    std::string loadedFrom_;  // filePath() when it was read
    std::string path_;        // where the values were read and are saved
    std::string readBytes_;   // path_'s bytes as read (cut at the store file's limit: readCut_)
    bool readCut_ = false;
    bool haveBytes_ = false;  // path_ was read (else it was missing: a first run)
    std::string keptAs_;      // path_ as read is kept aside under this name already
    bool readUntouched_ = false;  // the file read could not be kept aside: the saves go elsewhere
    bool loaded_ = false;
    bool finished_ = false;
    int groupDepth_ = 0;
    bool savePending_ = false;
    bool saveFailing_ = false;  // said once, until a save works again (as the saves land)
    std::string lastFailure_;
};

}  // namespace engine
