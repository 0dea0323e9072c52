// TextureCache: pictures by full path, loaded once and shared.
// "Drop this picture" forgets one, so a file rewritten on disk is read again
// by the next load (sprites already showing it keep their copy).
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/ref.h"
#include "engine/render/texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& get();

    // A file name (looked up in the application package) or an absolute path.
    // A missing or broken file logs one line naming it (once per name) and
    // gives the placeholder texture.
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
    std::unordered_set<std::string> reportedMissing_;  // each missing name gives one log line only
};

}  // namespace engine
