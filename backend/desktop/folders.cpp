// Checking the command line's folders, and the user's cache folder.
#include "backend/desktop/folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace desktop {
namespace {

namespace fs = std::filesystem;

// Besides checking, this makes the folder and any missing parents, so success may leave a new
// folder on the disk.
bool checkDataDir(const std::string& dir, std::string& error) {
    std::error_code failed;
    if (fs::exists(dir, failed)) {
        if (fs::is_directory(dir, failed)) return true;
        // The comma expression stores the message and then yields false, which keeps each failure
        // on one line.
        return error = "lanehop: --data-dir " + dir + " is not a folder", false;
    }
    // create_directories also returns false when it had nothing new to make, for instance because
    // another process made the folder first, so is_directory has the last word.
    if (fs::create_directories(dir, failed) || fs::is_directory(dir)) return true;
    return error = "lanehop: cannot make the --data-dir folder " + dir + ": " + failed.message(), false;
}

// A game without its pictures is no game: say so instead of showing a
// screen of placeholders.
bool checkAssets(const std::string& dir, std::string& error) {
    std::error_code failed;
    if (!fs::exists(dir, failed)) return error = "lanehop: --assets " + dir + ": no such folder", false;
    if (!fs::is_directory(dir, failed)) return error = "lanehop: --assets " + dir + " is not a folder", false;
    // One picture is enough, and the search stops there. increment with an error code is used
    // because a plain ++ would throw on a read error; here the loop ends and the error is reported
    // below.
    for (fs::directory_iterator entry(dir, failed), end; !failed && entry != end; entry.increment(failed))
        if (entry->path().extension() == ".png") return true;
    if (failed) return error = "lanehop: cannot read --assets " + dir + ": " + failed.message(), false;
    return error = "lanehop: --assets " + dir + " holds no pictures (*.png): not the game's package", false;
}

}  // namespace

bool checkFolders(const RunOptions& options, std::string& error) {
    // The assets are checked first because checking the data folder may create it: a bad --assets
    // leaves the disk untouched.
    if (!options.assetsDir.empty() && !checkAssets(options.assetsDir, error)) return false;
    return options.dataDir.empty() || checkDataDir(options.dataDir, error);
}

std::string userCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Only an absolute path counts; an unset, empty or relative value falls through to HOME, which
    // is held to the same rule.
    if (cache && cache[0] == '/') return std::string(cache) + "/lanehop";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/lanehop";
    return "";
}

}  // namespace desktop
