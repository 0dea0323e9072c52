// ScratchFolder: mkdtemp under the first usable temporary folder, removed
// with everything in it.
#include "backend/common/scratch_folder.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace backend {
namespace {

// Owns at most one folder, whose name sits in path_: make() drops the one held before and tries
// each parent until mkdtemp succeeds, and remove() deletes the tree and empties path_, so calling
// it again does nothing. The two-argument make() gets its parents from temporaryFolders(). The
// function below is nftw's callback, and a nonzero result from it ends the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

}  // namespace

std::vector<std::string> ScratchFolder::temporaryFolders() {
    std::vector<std::string> parents;
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp) parents.emplace_back(tmp);
    parents.emplace_back("/tmp");
    parents.emplace_back("/var/tmp");
    return parents;
}

bool ScratchFolder::make(const std::string& prefix, std::string& error) {
    return make(prefix, temporaryFolders(), error);
}

bool ScratchFolder::make(const std::string& prefix, const std::vector<std::string>& parents, std::string& error) {
    remove();
    std::string tried, firstWhy;
    for (const std::string& parent : parents) {
        if (parent.empty()) continue;
        std::string pattern = parent;
        if (pattern.back() != '/') pattern += '/';
        pattern += prefix + "-XXXXXX";
        // mkdtemp writes the real name over the six X's in pattern's own buffer, so pattern is the
        // finished path afterwards.
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
            return true;
        }
        // errno is read before other calls can change it, and only the first parent's reason is
        // kept.
        if (firstWhy.empty()) firstWhy = std::strerror(errno);
        tried += (tried.empty() ? "" : ", ") + parent;
    }
    error = "no temporary folder for the run: none can be made in " + (tried.empty() ? std::string("no folder") : tried) +
            (firstWhy.empty() ? "" : " (" + firstWhy + ")");
    return false;
}

void ScratchFolder::remove() {
    if (path_.empty()) return;
    // Depth first, and never into a symlink: only what is inside goes.
    nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    path_.clear();
}

}  // namespace backend
