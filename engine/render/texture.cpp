// Texture: keeps the decoded picture in RGBA so it can be uploaded to any
// renderer again (a test may make several renderers one after another).
#include "engine/render/texture.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace engine {
namespace {

Texture* liveTextures = nullptr;  // head of the list of every live texture

// Whether every pixel of an RGBA32 surface has alpha 255.
bool allOpaque(const SDL_Surface* rgba) {
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

}  // namespace

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& key, bool placeholder) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) {
            logError("texture", "cannot convert \"%s\": %s", key.c_str(), SDL_GetError());
            return nullptr;
        }
    }
    auto* texture = new Texture();
    texture->surface_ = rgba;
    texture->width_ = rgba->w;
    texture->height_ = rgba->h;
    texture->key_ = key;
    texture->placeholder_ = placeholder;
    texture->opaque_ = allOpaque(rgba);
    texture->next_ = liveTextures;
    if (liveTextures) liveTextures->prev_ = texture;
    liveTextures = texture;
    return texture;
}

Texture::~Texture() {
    if (prev_) prev_->next_ = next_;
    else liveTextures = next_;
    if (next_) next_->prev_ = prev_;
    dropGPUCopy();
    SDL_FreeSurface(surface_);
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer) {
    if (gpu_ && owner_ == renderer) return gpu_;
    dropGPUCopy();
    gpu_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!gpu_) {
        logError("texture", "cannot upload \"%s\": %s", key_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(gpu_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    owner_ = renderer;
    return gpu_;
}

void Texture::setSmooth(bool smooth) {
    smooth_ = smooth;
    if (gpu_) SDL_SetTextureScaleMode(gpu_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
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
