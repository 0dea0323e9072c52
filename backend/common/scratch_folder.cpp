// ScratchFolder: see scratch_folder.h.
#include "backend/common/scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace backend {

ScratchFolder::~ScratchFolder() { remove(); }

const std::string& ScratchFolder::make(const std::string& prefix) {
    remove();
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
    return path_;
}

void ScratchFolder::remove() {
    if (path_.empty()) return;
    const int kept = errno;  // a failed make's reason outlives the clean-up
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
    errno = kept;
}

}  // namespace backend
