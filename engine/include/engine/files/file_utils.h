// FileUtils: where files are. The application package's folder (pictures,
// fonts, sounds, looked up by bare name) and the writable folder (saves and
// the crash picture).
#pragma once

#include <string>

namespace engine {

class FileUtils {
public:
    static FileUtils& get();

    void setAssetsPath(const std::string& dir);
    const std::string& getAssetsPath() const { return assets_; }  // ends with '/'
    // Creates the folder if needed. Ends with '/'.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writable_; }

    // An absolute path as it stands; a bare name inside the package.
    std::string fullPathForFilename(const std::string& file) const;
    bool isFileExist(const std::string& path) const;  // after fullPathForFilename

private:
    std::string assets_ = "./";
    std::string writable_ = "./";
};

}  // namespace engine
