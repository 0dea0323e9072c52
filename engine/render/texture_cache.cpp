// TextureCache: pictures decoded once per full path. A picture that cannot
// be read is reported once per name and shown as a magenta-and-black
// checker, so the fault is plain on screen and the game goes on.
#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unordered_set>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/runner/engine.h"

namespace engine {
namespace {

constexpr int kPlaceholderSize = 64;
constexpr int kPlaceholderCell = 8;

SDL_Surface* makeCheckerSurface() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < kPlaceholderSize; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kPlaceholderSize; ++x) {
            bool magenta = ((x / kPlaceholderCell) + (y / kPlaceholderCell)) % 2 == 0;
            row[x] = magenta ? SDL_MapRGBA(s->format, 255, 0, 255, 255) : SDL_MapRGBA(s->format, 0, 0, 0, 255);
        }
    }
    return s;
}

// Decodes a file; null (and nothing logged) when it is missing or broken.
Texture* loadTexture(const std::string& path) {
    if (!FileUtils::get().isFileExist(path)) return nullptr;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) return nullptr;
    Texture* texture = Texture::createWithSurface(surface, path);
    // Pictures are scaled and turned all through the ride: sampled linearly
    // their edges stay smooth instead of stair-stepped.
    if (texture) texture->setSmooth(true);
    return texture;
}

}  // namespace

TextureCache& TextureCache::get() { return Engine::current().textures(); }

Texture* TextureCache::addImage(const std::string& file) {
    if (Texture* texture = addImageIfExists(file)) return texture;
    if (reportedMissing_.insert(file).second) {
        logError("texture", "cannot load picture \"%s\" (%s): showing a placeholder", file.c_str(),
                 FileUtils::get().fullPathForFilename(file).c_str());
    }
    if (!placeholder_) placeholder_ = Texture::createWithSurface(makeCheckerSurface(), "<placeholder>", true);
    return placeholder_.get();
}

Texture* TextureCache::addImageIfExists(const std::string& file) {
    if (file.empty()) return nullptr;
    std::string path = FileUtils::get().fullPathForFilename(file);
    auto found = textures_.find(path);
    if (found != textures_.end()) return found->second.get();
    Texture* texture = loadTexture(path);
    if (!texture) return nullptr;
    textures_.emplace(path, texture);
    return texture;
}

void TextureCache::removeTextureForKey(const std::string& file) {
    textures_.erase(FileUtils::get().fullPathForFilename(file));
}

void TextureCache::removeAllTextures() { textures_.clear(); }

// Pictures outside the cache (labels, dropped pictures still shown) hold GPU
// copies too, so every live texture lets go.
void TextureCache::dropGPUCopies() { Texture::dropAllGPUCopies(); }

}  // namespace engine
