// FileUtils: the application package's folder and the writable folder.
#include "engine/files/file_utils.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/context/engine.h"

namespace engine {
namespace {

// An empty folder becomes "./", so that joining a name to it stays in the current folder.
std::string withTrailingSlash(std::string dir) {
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

// mkdir -p: makes each missing folder along the path.
bool makeFolders(const std::string& dir) {
    // Starts at 1 to skip the root slash. Only parts followed by a slash are made, so dir needs
    // its trailing one: "/a/b/" makes "/a", then "/a/b".
    for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::get() { return Engine::current().files(); }

void FileUtils::setAssetsPath(const std::string& dir) {
    assets_ = withTrailingSlash(dir);
    // Names read from an earlier assets folder must not carry over. Without a names.txt the loop
    // below reads nothing and the map stays empty.
    heldAs_.clear();
    std::ifstream names(assets_ + "names.txt");
    std::string line;
    for (int number = 1; std::getline(names, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string asked, held, more;
        // The third read must fail, so a line with extra words is refused. When a name is asked
        // twice, the later line wins.
        if (fields >> asked >> held && !(fields >> more) && asked.find('/') == std::string::npos &&
            held.find('/') == std::string::npos)
            heldAs_[asked] = held;
        else
            logError("files", "%snames.txt:%d: not \"ASKED HELD\" (two bare file names); left out", assets_.c_str(),
                     number);
    }
}

// The path is kept even when the folder cannot be made; the failure is only logged.
void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = withTrailingSlash(dir);
    if (!makeFolders(writable_)) logError("files", "cannot make the writable folder \"%s\"", writable_.c_str());
}

// Empty means no cache folder here, unlike the writable path, where it means the current folder.
void FileUtils::setCachePath(const std::string& dir) {
    if (dir.empty()) {
        cache_.clear();
        return;
    }
    cache_ = withTrailingSlash(dir);
    if (!makeFolders(cache_)) logError("files", "cannot make the cache folder \"%s\"", cache_.c_str());
}

bool FileUtils::leavesRoom(const std::string& path, uint64_t bytes, uint64_t reserve) const {
    size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct statvfs disk;
    if (statvfs(folder.c_str(), &disk) != 0) return true;  // the write itself will say what is wrong
    // Blocks open to ordinary users times the block size: 1000 blocks of 4096 give 4096000 bytes.
    // Widened first so the product does not overflow a 32-bit type.
    return uint64_t(disk.f_bavail) * disk.f_frsize >= bytes + reserve;
}

// Empty and absolute names pass through unchanged. With "a.png b.png" in names.txt and assets in
// "/pkg/", "a.png" gives "/pkg/b.png"; a name with a folder in it, such as "ui/a.png", never
// matches an entry.
std::string FileUtils::fullPathForFilename(const std::string& file) const {
    if (file.empty() || file.front() == '/') return file;
    auto held = heldAs_.find(file);
    return assets_ + (held == heldAs_.end() ? file : held->second);
}

// Takes the path as given, without looking in the assets folder. Folders count as absent, and a
// symlink is judged by what it points to.
bool FileUtils::isFileExist(const std::string& path) const {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace engine
