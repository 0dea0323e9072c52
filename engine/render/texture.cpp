// Texture: the decoded picture in RGBA until it is uploaded; then, for a
// picture from a file, only the GPU copy (a test may make several renderers
// one after another: the file is read again for the next).
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

Texture* liveTextures = nullptr;  // head of the list of every live texture
uint64_t lastSerial = 0;

// Whether every pixel of a rectangle of an RGBA32 surface has alpha 255.
bool allOpaque(const SDL_Surface* rgba, int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        for (int x = left; x < left + width; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// Consumes the surface passed in: it comes back as it is or is freed after the conversion, even a
// failed one. Callers may use only the result.
SDL_Surface* toRGBA(SDL_Surface* surface, const std::string& key) {
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) logErrorItem(LogId::PictureNotConverted, "texture",
                            "cannot convert \"%s\": %s", key.c_str(), SDL_GetError());
    return rgba;
}


// The smallest side of an opaque rectangle worth knowing (smaller ones hide
// too little to pay for the look), and the blocks it is looked for in.
constexpr int kLeastInsideSide = 32;
constexpr int kBlock = 4;

// A large rectangle of opaque pixels in a rectangle of an RGBA32 surface
// (relative to it), in whole blocks of kBlock x kBlock pixels (a block is
// opaque when all of its pixels are): block row by block row, the height of
// the opaque run above each block column, and the largest rectangle under
// that skyline (a stack). Blocks make it a sixteenth of the work of looking
// pixel by pixel, for at most a few pixels less on each side.
Rect largestOpaqueRectangle(const SDL_Surface* rgba, int left, int top, int width, int height) {
    const int columns = width / kBlock, rows = height / kBlock, least = kLeastInsideSide / kBlock;
    if (columns < least || rows < least) return Rect();
    std::vector<uint32_t> blocks(static_cast<size_t>(columns));
    std::vector<int> runs(static_cast<size_t>(columns) + 1, 0);  // the last column stays 0: it empties the stack
    std::vector<int> stack;
    stack.reserve(size_t(columns) + 1);
    int bestArea = 0;
    Rect best;
    for (int row = 0; row < rows; ++row) {
        std::fill(blocks.begin(), blocks.end(), 0xffffffffu);
        for (int y = top + row * kBlock; y < top + (row + 1) * kBlock; ++y) {
            const uint8_t* line = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch + size_t(left) * 4;
            for (int column = 0; column < columns; ++column) {
                uint32_t p[kBlock];
                std::memcpy(p, line + size_t(column) * kBlock * 4, sizeof p);
                blocks[size_t(column)] &= p[0] & p[1] & p[2] & p[3];
            }
        }
        for (int column = 0; column < columns; ++column) {
            uint8_t alpha[4];
            std::memcpy(alpha, &blocks[size_t(column)], 4);  // the AND of the block's pixels, byte by byte
            runs[size_t(column)] = alpha[3] == 255 ? runs[size_t(column)] + 1 : 0;
        }
        stack.clear();
        for (int x = 0; x <= columns; ++x) {
            while (!stack.empty() && runs[size_t(stack.back())] >= runs[size_t(x)]) {
                const int h = runs[size_t(stack.back())];
                stack.pop_back();
                const int from = stack.empty() ? 0 : stack.back() + 1;
                const int w = x - from;
                if (w >= least && h >= least && w * h > bestArea) {
                    bestArea = w * h;
                    best = Rect(float(from * kBlock), float((row + 1 - h) * kBlock), float(w * kBlock), float(h * kBlock));
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

}  // namespace

Texture::Opacity Texture::findOpacity(const SDL_Surface* rgba, const Rect& rect) {
    Opacity found;
    const int x = int(rect.minX()), y = int(rect.minY()), w = int(rect.size.width), h = int(rect.size.height);
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32 || x < 0 || y < 0 || w <= 0 || h <= 0 ||
        x + w > rgba->w || y + h > rgba->h)
        return found;
    found.whole = allOpaque(rgba, x, y, w, h);
    found.inside = found.whole ? Rect(0, 0, float(w), float(h)) : largestOpaqueRectangle(rgba, x, y, w, h);
    return found;
}

bool Texture::isAreaOpaque(const SDL_Surface* rgba, const Rect& rect) {
    const int x = int(rect.minX()), y = int(rect.minY()), w = int(rect.size.width), h = int(rect.size.height);
    // False is the cautious answer here: the picture is then blended and never hides what lies
    // under it.
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32 || x < 0 || y < 0 || w <= 0 || h <= 0 ||
        x + w > rgba->w || y + h > rgba->h)
        return false;
    return allOpaque(rgba, x, y, w, h);
}

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& key, bool placeholder,
                                    std::optional<bool> knownOpaque) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = toRGBA(surface, key);
    if (!rgba) return nullptr;
    auto* texture = new Texture();
    texture->surface_ = rgba;
    texture->width_ = rgba->w;
    texture->height_ = rgba->h;
    texture->points_ = Size(float(rgba->w), float(rgba->h));
    texture->key_ = key;
    texture->placeholder_ = placeholder;
    texture->opaque_ = knownOpaque ? *knownOpaque : allOpaque(rgba, 0, 0, rgba->w, rgba->h);
    if (texture->opaque_) texture->inside_ = Rect(0, 0, float(rgba->w), float(rgba->h));
    texture->link();
    return texture;
}

void Texture::setPixelsPerPoint(float scale) {
    if (!(scale > 0)) scale = 1;
    scale_ = scale;
    setPointSize(Size(std::round(float(width_) / scale), std::round(float(height_) / scale)));
}

void Texture::setPointSize(Size points) {
    points_ = Size(std::max(1.0f, points.width), std::max(1.0f, points.height));
}

Texture* Texture::createRegion(Texture* page, const Rect& rect, const std::string& key, std::optional<Opacity> known) {
    if (!page || page->page_) return nullptr;
    const int x = int(rect.minX()), y = int(rect.minY()), w = int(rect.size.width), h = int(rect.size.height);
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > page->width_ || y + h > page->height_) return nullptr;
    auto* texture = new Texture();
    texture->page_ = page;
    texture->origin_ = Vec2(float(x), float(y));
    texture->width_ = w;
    texture->height_ = h;
    texture->points_ = Size(float(w), float(h));
    if (page->scale_ != 1) texture->setPixelsPerPoint(page->scale_);
    texture->key_ = key;
    texture->smooth_ = page->smooth_;
    // Without a decoding thread's look (the browser's build has none) only
    // whether the picture is wholly opaque: a look that stops at the first
    // clear pixel, where the opaque rectangle would cost the main thread a
    // look at every pixel of the page.
    Opacity opacity;
    if (known) opacity = *known;
    else if (page->surface_ && allOpaque(page->surface_, x, y, w, h))
        opacity = Opacity{true, Rect(0, 0, float(w), float(h))};
    texture->opaque_ = opacity.whole;
    texture->inside_ = opacity.inside;
    texture->link();
    return texture;
}

void Texture::link() {
    serial_ = ++lastSerial;
    next_ = liveTextures;
    if (liveTextures) liveTextures->prev_ = this;
    liveTextures = this;
}

Texture::~Texture() {
    if (prev_) prev_->next_ = next_;
    else liveTextures = next_;
    if (next_) next_->prev_ = prev_;
    dropGPUCopy();
    SDL_FreeSurface(surface_);
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer) {
    if (page_) return page_->textureFor(renderer);
    if (gpu_ && owner_ == renderer) return gpu_;
    // The upload hands back pixels no longer needed, or null, which SDL_FreeSurface accepts. After
    // a failed upload gpu_ is null and the batch is skipped.
    SDL_FreeSurface(upload(renderer));
    return gpu_;
}

// The returned surface is the caller's to free, on another thread if it likes. Null does not mean
// failure: it also comes back when the copy already exists or the pixels are kept.
SDL_Surface* Texture::upload(SDL_Renderer* renderer) {
    if (page_) return page_->upload(renderer);
    if (gpu_ && owner_ == renderer) return nullptr;
    dropGPUCopy();
    if (!surface_ && !readSourceAgain()) return nullptr;
    gpu_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!gpu_) {
        logErrorItem(LogId::PictureNotUploaded, "texture", "cannot upload \"%s\": %s", key_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
    // SDL's GL renderers bind the texture to set its sampling, behind their
    // note of which texture is bound. Here that note has just been cleared
    // (making and filling a texture clears it), so the next draw binds its
    // own; the sampling is never changed on a live copy (see setSmooth).
    SDL_SetTextureScaleMode(gpu_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    owner_ = renderer;
    if (sourceFile_.empty()) return nullptr;  // it could not read them again
    SDL_Surface* decoded = surface_;
    surface_ = nullptr;
    return decoded;
}

// For a second renderer after the first let go: the same file, decoded again.
bool Texture::readSourceAgain() {
    SDL_Surface* loaded = sourceFile_.empty() ? nullptr : IMG_Load(sourceFile_.c_str());
    SDL_Surface* rgba = loaded ? toRGBA(loaded, key_) : nullptr;
    // Texture coordinates and regions rest on the first size, so a file that has changed size is
    // refused.
    if (!rgba || rgba->w != width_ || rgba->h != height_) {
        logErrorItem(LogId::PictureNotReadAgain, "texture",
                     "cannot read \"%s\" again for a new renderer", key_.c_str());
        SDL_FreeSurface(rgba);
        return false;
    }
    surface_ = rgba;
    return true;
}

bool Texture::copyPixels(std::vector<uint8_t>& rgba) const {
    if (!surface_) return false;
    const size_t rowBytes = size_t(width_) * 4;
    rgba.resize(rowBytes * size_t(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rgba[y * rowBytes], static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch,
                    rowBytes);
    return true;
}

bool Texture::replacePixels(const uint8_t* rgba, int width, int height) {
    if (page_ || !sourceFile_.empty() || !surface_ || placeholder_ || width != width_ || height != height_) return false;
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch, rgba + y * rowBytes, rowBytes);
    opaque_ = allOpaque(surface_, 0, 0, width, height);
    inside_ = opaque_ ? Rect(0, 0, float(width), float(height)) : Rect();
    serial_ = ++lastSerial;
    if (gpu_ && SDL_UpdateTexture(gpu_, nullptr, surface_->pixels, surface_->pitch) != 0) dropGPUCopy();  // made again when drawn
    return true;
}

// A live GPU copy is made again (at its next draw) rather than given new
// sampling: SDL 2's GL renderers would bind it at once, while they believe
// another texture bound, and the frame's next draw of that other texture
// would sample this one (the ride's sky drawn from the coin counter's
// text, flat in the text's outline colour). Labels ask for the same
// sampling every frame: that changes nothing.
void Texture::setSmooth(bool smooth) {
    if (page_) return page_->setSmooth(smooth);
    if (smooth == smooth_) return;
    smooth_ = smooth;
    dropGPUCopy();
}

void Texture::dropAllGPUCopies() {
    for (Texture* t = liveTextures; t; t = t->next_) t->dropGPUCopy();
}

void Texture::dropGPUCopy() {
    if (gpu_) SDL_DestroyTexture(gpu_);
    gpu_ = nullptr;
    owner_ = nullptr;
}

}  // namespace engine
