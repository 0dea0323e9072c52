// Checking the command line's folders, and the user's cache folder.
#include "backend/desktop/folders.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace desktop {
namespace {

namespace fs = std::filesystem;

// Room left under the system's path limit for the longest name the game
// keeps in the data folder ("save.txt.damaged.100", its temporary files).
constexpr size_t kMostDataDirBytes = PATH_MAX - 64;

// A path shown in a message: a very long one is cut, so its line stays one.
std::string shown(const std::string& path) { return path.size() <= 80 ? path : path.substr(0, 60) + "..."; }

// A name longer than the file system takes, or a path beyond the system's
// limit, could never hold the save: said before anything is made.
bool checkDataDirLength(const std::string& dir, std::string& error) {
    if (dir.size() > kMostDataDirBytes)
        return error = "lanehop: --data-dir " + shown(dir) + " is " + std::to_string(dir.size()) +
                       " bytes long; the most a data folder may be is " + std::to_string(kMostDataDirBytes),
               false;
    for (size_t begin = 0; begin < dir.size();) {
        size_t end = dir.find('/', begin);
        if (end == std::string::npos) end = dir.size();
        if (end - begin > NAME_MAX)
            return error = "lanehop: --data-dir " + shown(dir) + " has a name of " + std::to_string(end - begin) +
                           " bytes; a file system takes at most " + std::to_string(NAME_MAX),
                   false;
        begin = end + 1;
    }
    return true;
}

bool checkDataDir(const std::string& dir, std::string& error) {
    if (!checkDataDirLength(dir, error)) return false;
    std::error_code failed;
    if (fs::exists(dir, failed)) {
        if (fs::is_directory(dir, failed)) return true;
        return error = "lanehop: --data-dir " + dir + " is not a folder", false;
    }
    if (failed && failed != std::errc::no_such_file_or_directory)
        return error = "lanehop: cannot make the --data-dir folder " + shown(dir) + ": " + failed.message(), false;
    failed.clear();
    if (fs::create_directories(dir, failed) || fs::is_directory(dir, failed)) return true;
    return error = "lanehop: cannot make the --data-dir folder " + shown(dir) + ": " + failed.message(), false;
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
