// TextureCache: pictures by full path, loaded once and shared.
// "Drop this picture" forgets one, so a file rewritten on disk is read again
// by the next load (sprites already showing it keep their copy).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/ref.h"
#include "engine/render/texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& get();

    // A file name (looked up in the application package) or an absolute path.
    // A missing, broken or oversized file logs one line naming it and why
    // (once per name) and gives the placeholder texture; it is not tried
    // again until it is dropped.
    Texture* addImage(const std::string& file);
    // Loads without falling back: null when the file cannot be read.
    Texture* addImageIfExists(const std::string& file);
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    // Every cached texture forgets its GPU copy.
    void dropGPUCopies();
    size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    RefPtr<Texture> placeholder_;
    // Pictures that could not be loaded, by full path: why, and whether
    // that was logged (each name gives one log line only).
    struct Failure {
        std::string why;
        bool reported;
    };
    std::unordered_map<std::string, Failure> failed_;
};

}  // namespace engine
