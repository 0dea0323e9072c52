// ScratchFolder: a fresh, private folder for a run that must not touch the
// player's own files (a headless run without --data-dir, a replay played in
// the window, a ride watched from the board, SHARE VIDEO's child). Made with
// mkdtemp (a new name, mode 0700) under the first usable temporary folder:
// $TMPDIR when it is set and usable, else /tmp, else /var/tmp. A missing or
// unusable $TMPDIR is no reason to stop; having none at all is, and the
// caller says so in one line -- it never falls back to the current folder.
// The folder and everything in it go when the ScratchFolder does (symlinks
// inside are removed, never followed).
#pragma once

#include <string>
#include <vector>

namespace backend {

class ScratchFolder {
public:
    ScratchFolder() = default;
    ~ScratchFolder() { remove(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Makes "PREFIX-XXXXXX" in the first of `parents` where mkdtemp works.
    // False with one line in error ("no temporary folder for ...: ...").
    bool make(const std::string& prefix, std::string& error);
    bool make(const std::string& prefix, const std::vector<std::string>& parents, std::string& error);

    // The folder, empty until made.
    const std::string& path() const { return path_; }
    // Removes the folder and everything in it now.
    void remove();

    // $TMPDIR (when set), /tmp, /var/tmp.
    static std::vector<std::string> temporaryFolders();

private:
    std::string path_;
};

}  // namespace backend
