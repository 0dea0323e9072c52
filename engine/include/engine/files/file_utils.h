// FileUtils: where files are. The application package's folder (pictures,
// fonts, sounds, looked up by bare name), the writable folder (the save)
// and the cache folder (the crash picture: a file that may be lost, kept
// away from the save's folder so it never takes the save's room).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

class FileUtils {
public:
    static FileUtils& get();

    // A package may hold some files in another form than the name the game
    // asks for (the browser's holds the music as Ogg Vorbis): its
    // "names.txt" maps them, one "ASKED HELD" line each, read here.
    void setAssetsPath(const std::string& dir);
    const std::string& getAssetsPath() const { return assets_; }  // ends with '/'
    // Creates the folder if needed. Ends with '/'.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writable_; }
    // Creates the folder if needed; empty: the writable folder. Ends with '/'.
    void setCachePath(const std::string& dir);
    const std::string& getCachePath() const { return cache_.empty() ? writable_ : cache_; }

    // Whether the disk holding path keeps at least `reserve` bytes free
    // after `bytes` more are written: a file that may be lost is not worth
    // the last room a save needs.
    bool leavesRoom(const std::string& path, uint64_t bytes, uint64_t reserve) const;

    // An absolute path as it stands; a bare name inside the package (under
    // the name the package holds it by).
    std::string fullPathForFilename(const std::string& file) const;
    bool isFileExist(const std::string& path) const;  // after fullPathForFilename

private:
    std::string assets_ = "./";
    std::string writable_ = "./";
    std::string cache_;
    std::unordered_map<std::string, std::string> heldAs_;  // names.txt: asked -> held
};

}  // namespace engine
