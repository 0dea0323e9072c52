// ScratchFolder: a new, empty folder of our own under the system's temporary
// folder ($TMPDIR, else /tmp), removed with everything in it when the
// ScratchFolder goes. A headless run without --data-dir, a replay played in
// the window and a best ride watched on the board each play in one, so they
// never touch the player's save.
#pragma once

#include <string>

namespace backend {

class ScratchFolder {
public:
    ScratchFolder() = default;
    ~ScratchFolder();  // removes the folder made, if any
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Makes "<temp>/<prefix>-XXXXXX" (a folder made before is removed first).
    // Its path, or "" (and errno set) when it cannot be made.
    const std::string& make(const std::string& prefix);
    const std::string& path() const { return path_; }
    // Removes the folder now (nothing when none was made).
    void remove();

private:
    std::string path_;
};

}  // namespace backend
