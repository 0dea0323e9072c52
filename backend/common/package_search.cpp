// Package search: the first package folder that exists, nearest the binary first.
#include "backend/common/package_search.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace backend {
namespace {

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string executableFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, size_t(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace

// Places relative to the binary come first, so an install under any prefix
// (bin/ beside share/) and a build tree (package/ beside the binary) each use
// their own package; the folders fixed at build time serve binaries that have
// neither, such as the test programs.
std::string assetsDirFor(const std::string& executableFolder) {
    size_t slash = executableFolder.rfind('/');
    std::string parent = slash == std::string::npos ? "." : executableFolder.substr(0, slash);
    const std::string candidates[] = {
        executableFolder + "/package",
        parent + "/share/lanehop/package",
#ifdef LANEHOP_BUILD_PACKAGE_DIR
        LANEHOP_BUILD_PACKAGE_DIR,
#endif
#ifdef LANEHOP_INSTALL_PACKAGE_DIR
        LANEHOP_INSTALL_PACKAGE_DIR,
#endif
    };
    for (const std::string& candidate : candidates)
        if (isFolder(candidate)) return candidate;
    return candidates[0];
}

std::string sharpPackageFor(const std::string& assetsDir) {
    std::string folder = assetsDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return "";
    folder += "-sharp";
    struct stat info;
    if (!isFolder(folder) || stat((folder + "/pixels_per_point.txt").c_str(), &info) != 0) return "";
    return folder;
}

std::string defaultAssetsDir() {
    if (const char* fromEnv = std::getenv("LANEHOP_ASSETS"); fromEnv && *fromEnv) return fromEnv;
    return assetsDirFor(executableFolder());
}

}  // namespace backend
