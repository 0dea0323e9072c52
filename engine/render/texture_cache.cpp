// TextureCache: pictures decoded once per full path. A picture that cannot
// be read is reported once per name, remembered (never tried again until it
// is dropped) and shown as a magenta-and-black checker, so the fault is
// plain on screen and the game goes on at full speed.
#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/files/package_read.h"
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

// No picture of the game comes near this; a header that claims more (a
// 328-byte file can claim 60000 x 60000) is not decoded at all.
constexpr uint32_t kMaxPictureSide = 4096;
constexpr size_t kMaxPictureBytes = 64 << 20;

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The size a PNG's header claims; false when it is no PNG.
bool pngSize(const std::vector<uint8_t>& data, uint32_t& width, uint32_t& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() < 24 || std::memcmp(data.data(), kSignature, 8) != 0 || std::memcmp(&data[12], "IHDR", 4) != 0)
        return false;
    width = bigEndian32(&data[16]);
    height = bigEndian32(&data[20]);
    return true;
}

// Decodes a file; null with the reason in why when it is missing, broken or
// larger than any picture of the game.
Texture* loadTexture(const std::string& path, std::string& why) {
    std::vector<uint8_t> data;
    if (!readPackageFile(path, kMaxPictureBytes, data, why)) return nullptr;
    uint32_t width = 0, height = 0;
    if (!pngSize(data, width, height)) return why = "not a PNG picture", nullptr;
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        why = std::to_string(width) + " x " + std::to_string(height) + " pixels, beyond " +
              std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide);
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(data.data(), int(data.size())), 1);
    if (!surface) return why = IMG_GetError(), nullptr;
    Texture* texture = Texture::createWithSurface(surface, path);
    if (!texture) why = "no texture could be made of it";
    if (texture) texture->setSourceFile(path);
    // Pictures are scaled and turned all through the ride: sampled linearly
    // their edges stay smooth instead of stair-stepped.
    if (texture) texture->setSmooth(true);
    return texture;
}

}  // namespace

TextureCache& TextureCache::get() { return Engine::current().textures(); }

Texture* TextureCache::addImage(const std::string& file) {
    if (Texture* texture = addImageIfExists(file)) return texture;
    std::string path = FileUtils::get().fullPathForFilename(file);
    auto failed = failed_.find(path);
    if (failed != failed_.end() && !failed->second.reported) {
        failed->second.reported = true;
        logErrorItem(LogId::PictureMissing, "texture", "cannot load picture \"%s\" (%s: %s): showing a placeholder", file.c_str(), path.c_str(),
                 failed->second.why.c_str());
    }
    if (!placeholder_) placeholder_ = Texture::createWithSurface(makeCheckerSurface(), "<placeholder>", true);
    return placeholder_.get();
}

Texture* TextureCache::addImageIfExists(const std::string& file) {
    if (file.empty()) return nullptr;
    std::string path = FileUtils::get().fullPathForFilename(file);
    auto found = textures_.find(path);
    if (found != textures_.end()) return found->second.get();
    if (failed_.count(path)) return nullptr;
    auto written = written_.find(path);
    if (written != written_.end() && FileUtils::get().isFileExist(path)) {
        Texture* texture = written->second.get();
        textures_.emplace(path, texture);
        return texture;
    }
    std::string why;
    Texture* texture = loadFromAtlas(path);
    if (!texture) texture = loadTexture(path, why);
    if (!texture) {
        failed_.emplace(path, Failure{why.empty() ? "cannot be read" : why, false});
        return nullptr;
    }
    textures_.emplace(path, texture);
    return texture;
}

// A dropped name is tried again at its next use (a file rewritten on disk).
void TextureCache::removeTextureForKey(const std::string& file) {
    const std::string path = FileUtils::get().fullPathForFilename(file);
    textures_.erase(path);
    failed_.erase(path);
}

Texture* TextureCache::loadFromAtlas(const std::string& path) {
    const std::string& package = FileUtils::get().getAssetsPath();
    if (path.compare(0, package.size(), package) != 0) return nullptr;
    if (!atlas_.wasRead() || atlas_.folder() != package) {
        regions_.clear();
        atlas_.read(package);
    }
    auto made = regions_.find(path);
    if (made != regions_.end()) return made->second.get();
    const AtlasIndex::Entry* entry = atlas_.find(path.substr(package.size()));
    if (!entry) return nullptr;
    Texture* page = addImageIfExists(entry->page);
    if (!page || !page->holdsPixels()) return nullptr;  // no page: the picture's own file
    for (const AtlasIndex::Entry* on : atlas_.entriesOn(entry->page)) {
        Texture* region = Texture::createRegion(page, on->rect, package + on->picture);
        if (region) regions_.emplace(package + on->picture, region);
    }
    made = regions_.find(path);
    return made == regions_.end() ? nullptr : made->second.get();
}

void TextureCache::keepWrittenPicture(const std::string& path, const uint8_t* rgba, int width, int height) {
    const std::string key = FileUtils::get().fullPathForFilename(path);
    written_.erase(key);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch, rgba + size_t(y) * width * 4,
                    size_t(width) * 4);
    Texture* texture = Texture::createWithSurface(surface, key);
    if (!texture) return;
    texture->setSmooth(true);  // as a decoded picture would be
    written_.emplace(key, texture);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
    written_.clear();
    regions_.clear();
    atlas_ = AtlasIndex();
}

// Pictures outside the cache (labels, dropped pictures still shown) hold GPU
// copies too, so every live texture lets go.
void TextureCache::dropGPUCopies() { Texture::dropAllGPUCopies(); }

}  // namespace engine
