// TextureCache: pictures decoded once per full path. A picture that cannot
// be read is reported once per name, remembered (never tried again until it
// is dropped) and shown as a magenta-and-black checker, so the fault is
// plain on screen and the game goes on at full speed.
#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <map>
#include <mutex>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/files/package_read.h"
#include "engine/context/engine.h"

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
// larger than any picture of the game. Logs nothing: any thread may call it
// (an SDL thread: SDL keeps its error text per thread).
SDL_Surface* decodeFile(const std::string& path, std::string& why) {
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
    if (!surface) why = IMG_GetError();
    return surface;
}

// Pictures decoded for the whole process (keepDecodedPictures): the first
// decode of each full path is kept in RGBA, and every use gets a surface
// over those same pixels (never written: a picture read from a file keeps
// its pixels, see Texture::replacePixels), freed without them.
class KeptPictures {
public:
    ~KeptPictures() {
        for (auto& entry : pictures_) SDL_FreeSurface(entry.second);
    }
    std::atomic<bool> on{false};
    SDL_Surface* use(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = pictures_.find(path);
        return found == pictures_.end() ? nullptr : over(found->second);
    }
    // Takes the decoded surface; a surface over the kept pixels.
    SDL_Surface* keep(const std::string& path, SDL_Surface* decoded) {
        SDL_Surface* rgba = decoded->format->format == SDL_PIXELFORMAT_RGBA32
                                ? decoded
                                : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        if (rgba != decoded) SDL_FreeSurface(decoded);
        if (!rgba) return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        const auto kept = pictures_.emplace(path, rgba);
        if (!kept.second) SDL_FreeSurface(rgba);  // another thread kept it first
        return over(kept.first->second);
    }

private:
    static SDL_Surface* over(SDL_Surface* kept) {
        return SDL_CreateRGBSurfaceWithFormatFrom(kept->pixels, kept->w, kept->h, 32, kept->pitch,
                                                  SDL_PIXELFORMAT_RGBA32);
    }
    std::mutex mutex_;
    std::map<std::string, SDL_Surface*> pictures_;
};

KeptPictures& keptPictures() {
    static KeptPictures kept;
    return kept;
}

SDL_Surface* decodePicture(const std::string& path, std::string& why) {
    KeptPictures& kept = keptPictures();
    if (!kept.on) return decodeFile(path, why);
    if (SDL_Surface* used = kept.use(path)) return used;
    SDL_Surface* decoded = decodeFile(path, why);
    if (!decoded) return nullptr;
    SDL_Surface* used = kept.keep(path, decoded);
    if (!used) why = SDL_GetError();
    return used;
}

// A picture's texture from its decoded surface (null: it could not be read).
Texture* pictureTexture(SDL_Surface* surface, const std::string& path, std::string& why,
                        std::optional<bool> knownOpaque = std::nullopt) {
    if (!surface) return nullptr;
    Texture* texture = Texture::createWithSurface(surface, path, false, knownOpaque);
    if (!texture) return why = "no texture could be made of it", nullptr;
    texture->setSourceFile(path);
    // Pictures are scaled and turned all through the ride: sampled linearly
    // their edges stay smooth instead of stair-stepped.
    texture->setSmooth(true);
    return texture;
}

Texture* loadTexture(const std::string& path, std::string& why) { return pictureTexture(decodePicture(path, why), path, why); }

}  // namespace

// Decoding ahead: one SDL thread a page, all at once. The thread also finds
// which of the page's pictures are wholly opaque, and the largest opaque
// rectangle of the others (a look at every pixel of 16 MiB, milliseconds
// the main thread would spend at start-up).
struct TextureCache::DecodeAhead {
    std::string path;
    SDL_Thread* thread = nullptr;
    SDL_Surface* surface = nullptr;
    std::string why;
    std::atomic<bool> done{false};
    struct Area {
        Rect rect;
        Texture::Opacity opacity;
    };
    std::vector<Area> pictures;  // the page's pictures, in the index's order
    bool pageOpaque = false;

    static int run(void* data) {
        auto* d = static_cast<DecodeAhead*>(data);
        d->surface = decodePicture(d->path, d->why);
        if (d->surface && d->surface->format->format == SDL_PIXELFORMAT_RGBA32) {
            d->pageOpaque = Texture::isAreaOpaque(d->surface, Rect(0, 0, float(d->surface->w), float(d->surface->h)));
            for (Area& picture : d->pictures) picture.opacity = Texture::findOpacity(d->surface, picture.rect);
        } else {
            d->pictures.clear();  // looked up on the main thread, after the conversion
        }
        d->done = true;
        return 0;
    }
    // What the thread found of the picture at `rect`, the index's entry
    // `index` of the page (nothing when the index has changed since).
    std::optional<Texture::Opacity> opacityAt(size_t index, const Rect& rect) const {
        if (index >= pictures.size() || !(pictures[index].rect == rect)) return std::nullopt;
        return pictures[index].opacity;
    }
    // Waits for the decode; the surface becomes the caller's.
    SDL_Surface* take() {
        if (thread) SDL_WaitThread(thread, nullptr);
        thread = nullptr;
        SDL_Surface* taken = surface;
        surface = nullptr;
        return taken;
    }
    ~DecodeAhead() { SDL_FreeSurface(take()); }
};

TextureCache& TextureCache::get() { return Engine::current().textures(); }

void TextureCache::keepDecodedPictures(bool keep) { keptPictures().on = keep; }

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
    adoptDecodedPages();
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
    if (!texture) {
        if (std::unique_ptr<DecodeAhead> decode = detachDecode(path)) texture = takeDecoded(*decode, why);
    }
    if (!texture) texture = loadTexture(path, why);
    if (!texture) {
        failed_.emplace(path, Failure{why.empty() ? "cannot be read" : why, false});
        return nullptr;
    }
    if (!texture->atlasPage()) fitToPoints(texture, path);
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
    // A page still decoding ahead is not waited for: the picture's own file
    // serves meanwhile (the first screen need not wait for every page). A
    // package that keeps its pictures only on the pages (the browser's) waits.
    auto ahead = decodingAhead_.find(package + entry->page);
    if (ahead != decodingAhead_.end() && !ahead->second->done) {
        if (FileUtils::get().isFileExist(path)) return nullptr;
        adoptDecodedPages(true);
        made = regions_.find(path);
        return made == regions_.end() ? nullptr : made->second.get();
    }
    Texture* page = addImageIfExists(entry->page);
    if (!page || !page->holdsPixels()) return nullptr;  // no page: the picture's own file
    for (const AtlasIndex::Entry* on : atlas_.entriesOn(entry->page)) {
        Texture* region = Texture::createRegion(page, on->rect, package + on->picture);
        if (region) regions_.emplace(package + on->picture, region);
    }
    made = regions_.find(path);
    return made == regions_.end() ? nullptr : made->second.get();
}

float TextureCache::pixelsPerPoint() {
    const std::string& package = FileUtils::get().getAssetsPath();
    if (package == scaleFolder_) return pixelsPerPoint_;
    scaleFolder_ = package;
    pixelsPerPoint_ = 1;
    std::ifstream in(package + "pixels_per_point.txt");
    if (!in.is_open()) return pixelsPerPoint_;
    float scale = 0;
    if (!(in >> scale)) scale = 0;
    if (scale >= 1 && scale <= 4) pixelsPerPoint_ = scale;
    else logError("texture", "%spixels_per_point.txt: not a scale from 1 to 4, the pictures are taken at 1", package.c_str());
    return pixelsPerPoint_;
}

void TextureCache::fitToPoints(Texture* texture, const std::string& path) {
    const std::string& package = FileUtils::get().getAssetsPath();
    if (package.empty() || path.compare(0, package.size(), package) != 0) return;
    const float scale = pixelsPerPoint();
    if (scale != 1) texture->setPixelsPerPoint(scale);
}

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() { waitForFrees(); }

void TextureCache::decodeAtlasPagesAhead() {
    const std::string& package = FileUtils::get().getAssetsPath();
    if (!atlas_.wasRead() || atlas_.folder() != package) {
        regions_.clear();
        atlas_.read(package);
    }
    for (const std::string& page : atlas_.pages()) {
        const std::string path = package + page;
        if (textures_.count(path) || decodingAhead_.count(path)) continue;
        auto decode = std::make_unique<DecodeAhead>();
        decode->path = path;
        for (const AtlasIndex::Entry* on : atlas_.entriesOn(page)) decode->pictures.push_back({on->rect, {}});
        decode->thread = SDL_CreateThread(&DecodeAhead::run, "page decode", decode.get());
        if (decode->thread) decodingAhead_.emplace(path, std::move(decode));
    }
}

void TextureCache::finishDecodingAhead() { adoptDecodedPages(true); }

// Each page's decoded copy goes as soon as that page is on the GPU: holding
// all three until the last upload kept 48 MiB twice at the start.
void TextureCache::uploadPages(SDL_Renderer* renderer) {
    if (!renderer) return;
    const std::string& package = FileUtils::get().getAssetsPath();
    for (const std::string& page : atlas_.pages()) {
        auto found = textures_.find(package + page);
        if (found == textures_.end()) continue;
        if (SDL_Surface* uploaded = found->second->upload(renderer)) freeOnWorker({uploaded});
    }
}

// Freeing a page's pixels unmaps 16 MiB (about 3 ms on the main thread);
// without a thread (the browser's build) they are freed here.
void TextureCache::freeOnWorker(std::vector<SDL_Surface*> surfaces) {
    if (surfaces.empty()) return;
    waitForFrees();
    toFree_ = std::move(surfaces);
    auto run = [](void* data) {
        auto* surfaces = static_cast<std::vector<SDL_Surface*>*>(data);
        for (SDL_Surface* surface : *surfaces) SDL_FreeSurface(surface);
        surfaces->clear();
        return 0;
    };
    freeing_ = SDL_CreateThread(run, "picture free", &toFree_);
    if (!freeing_) run(&toFree_);
}

void TextureCache::waitForFrees() {
    if (freeing_) SDL_WaitThread(freeing_, nullptr);
    freeing_ = nullptr;
}

// Pages decoded since the last look (or, waiting, every page decoding)
// become textures, and their pictures replace the copies read from the
// pictures' own files meanwhile (those stay with the sprites that show them,
// until they go).
void TextureCache::adoptDecodedPages(bool wait) {
    if (decodingAhead_.empty()) return;
    std::vector<std::string> finished;
    for (const auto& [path, decode] : decodingAhead_)
        if (wait || decode->done) finished.push_back(path);
    const std::string& package = FileUtils::get().getAssetsPath();
    for (const std::string& path : finished) {
        std::unique_ptr<DecodeAhead> decode = detachDecode(path);
        std::string why;
        Texture* page = takeDecoded(*decode, why);
        if (!page) continue;
        fitToPoints(page, path);
        textures_.emplace(path, page);
        size_t index = 0;
        for (const AtlasIndex::Entry* on : atlas_.entriesOn(path.substr(package.size()))) {
            const std::string picture = package + on->picture;
            Texture* region = Texture::createRegion(page, on->rect, picture, decode->opacityAt(index++, on->rect));
            if (!region) continue;
            regions_[picture] = region;
            auto own = textures_.find(picture);
            if (own != textures_.end()) own->second = region;
        }
    }
}

std::unique_ptr<TextureCache::DecodeAhead> TextureCache::detachDecode(const std::string& path) {
    auto found = decodingAhead_.find(path);
    if (found == decodingAhead_.end()) return nullptr;
    std::unique_ptr<DecodeAhead> decode = std::move(found->second);
    decodingAhead_.erase(found);
    return decode;
}

Texture* TextureCache::takeDecoded(DecodeAhead& decode, std::string& why) {
    SDL_Surface* surface = decode.take();
    why = decode.why;
    const bool scanned = surface && surface->format->format == SDL_PIXELFORMAT_RGBA32;
    return pictureTexture(surface, decode.path, why, scanned ? std::optional<bool>(decode.pageOpaque) : std::nullopt);
}

void TextureCache::keepWrittenPicture(const std::string& path, const uint8_t* rgba, int width, int height) {
    const std::string key = FileUtils::get().fullPathForFilename(path);
    // The picture written last time to this path takes the new pixels in
    // place when only the cache holds it (a crash picture each ride: no new
    // surface and texture a crash); one a screen still shows keeps its own.
    auto kept = written_.find(key);
    if (kept != written_.end()) {
        Texture* old = kept->second.get();
        auto loaded = textures_.find(key);
        const int cacheHolds = 1 + (loaded != textures_.end() && loaded->second.get() == old ? 1 : 0);
        if (old->referenceCount() == cacheHolds && old->replacePixels(rgba, width, height)) return;
        if (cacheHolds == 2) textures_.erase(loaded);  // the next load takes the new pixels
        written_.erase(kept);
    }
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
    decodingAhead_.clear();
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
