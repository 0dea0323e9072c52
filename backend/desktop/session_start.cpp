// SessionStart: the replay read, the saved game laid down, the recording opened.
#include "backend/desktop/session_start.h"

#include "backend/desktop/folders.h"

#include "backend/rides/random_source.h"

#include <unistd.h>

#include <cstdio>
#include <map>

#include "engine/files/file_utils.h"
#include "engine/store/store_file.h"
#include "engine/store/user_default.h"

namespace desktop {

bool SessionStart::load(const RunOptions& options, std::string& error) {
    if (options.inputFile.empty()) return true;
    if (!readReplay(options.inputFile, replay_, error)) {
        error = "lanehop: " + error;
        return false;
    }
    hasReplay_ = true;
    return true;
}

void SessionStart::use(Replay replay) {
    replay_ = std::move(replay);
    hasReplay_ = true;
}

bool SessionStart::begin(const RunOptions& options, const std::string& dataDir, std::string& error) {
    // The game draws every chance from lrand48 and never seeds it; a fresh
    // glibc process starts it from an all-zero state. Starting there again
    // makes a session in a process that has played before (a test) the same.
    // A replay that names a state starts from it instead.
    setRandomState(hasReplay_ && replay_.hasRandomState ? replay_.randomState : RandomState{0, 0, 0});

    engine::FileUtils::get().setWritablePath(dataDir);
    // The crash picture goes to the user's cache, away from a real save; a
    // run in its own temporary folder (headless, or a replay in the window)
    // keeps everything there.
    const bool scratchRun = options.dataDir.empty() && (options.headless || hasReplay_);
    engine::FileUtils::get().setCachePath(scratchRun ? "" : userCacheFolder());
    engine::UserDefault& store = engine::UserDefault::get();
    store.reload();
    if (hasReplay_ && !keepSaveAside(options, error)) return false;
    if (hasReplay_ && !store.replaceAll(replay_.savedState, error)) {
        error = "lanehop: " + options.inputFile + ": saved game " + error;
        return false;
    }
    if (!options.recordFile.empty() && !recorder_.open(options.recordFile, store.lines(), error)) return false;
    return true;
}

// The replay lays its own saved game over the folder's: a save that is
// there and holds anything else is kept aside first, under a name of its
// own ("save.txt.before-replay", then ".2", ...), and one line says so.
bool SessionStart::keepSaveAside(const RunOptions& options, std::string& error) {
    engine::UserDefault& store = engine::UserDefault::get();
    const std::string& save = store.savePath();
    if (save.empty() || ::access(save.c_str(), F_OK) != 0) return true;  // nothing there to lose
    std::map<std::string, std::string> replayed;
    for (const std::string& line : replay_.savedState) {
        std::string key, value, why;
        if (engine::store_file::parseLine(line, key, value, why)) replayed[key] = value;
    }
    std::map<std::string, std::string> saved;
    for (const std::string& line : store.lines()) {
        std::string key, value, why;
        if (engine::store_file::parseLine(line, key, value, why)) saved[key] = value;
    }
    if (saved == replayed) return true;  // the replay lays down what is there
    std::string keptAs, why;
    if (!engine::store_file::keepAside(save, ".before-replay", keptAs, why)) {
        error = "lanehop: the replay " + options.inputFile + " would replace the saved game " + save +
                ", which cannot be kept aside (" + why + "); give an empty --data-dir";
        return false;
    }
    std::fprintf(stderr, "lanehop: the saved game %s is kept as %s; the replay plays from its own\n", save.c_str(),
                 keptAs.c_str());
    return true;
}

int64_t SessionStart::frameLimit(const RunOptions& options) const {
    if (options.frames >= 0) return options.frames;
    if (hasReplay_ && replay_.endFrame > 0) return int64_t(replay_.endFrame);
    if (hasReplay_) return replay_.events.empty() ? 0 : int64_t(replay_.events.back().frame);
    return -1;
}

}  // namespace desktop
