// Texture: one decoded picture. Decoded at load (so its size is known without
// a renderer), uploaded to the renderer on first draw.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/base/types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture : public Ref {
public:
    // Takes ownership of the surface (any pixel format; converted as needed).
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& key, bool placeholder = false);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getKey() const { return key_; }
    // The magenta-and-black checker shown for a picture that could not be loaded.
    bool isPlaceholder() const { return placeholder_; }
    // Smooth textures are sampled linearly when drawn scaled or turned (the
    // pictures); crisp ones take the nearest pixel (text drawn 1:1, the
    // placeholder's checker). Crisp unless set.
    void setSmooth(bool smooth);
    bool isSmooth() const { return smooth_; }
    // Every pixel is fully opaque (so it may be drawn without blending and
    // hides whatever lies under it).
    bool isOpaque() const { return opaque_; }

    // The GPU copy for this renderer, made on first use.
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    // Forgets the GPU copy (the renderer is going away).
    void dropGPUCopy();
    // Every live texture, cached or not (labels, dropped pictures still
    // shown), forgets its GPU copy: call before the SDL renderer is destroyed.
    static void dropAllGPUCopies();

private:
    Texture() = default;
    ~Texture() override;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* gpu_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string key_;
    bool placeholder_ = false;
    bool smooth_ = false;
    bool opaque_ = false;
    // Every live texture, in an intrusive list so that none is left holding
    // a GPU copy of a destroyed renderer.
    Texture* prev_ = nullptr;
    Texture* next_ = nullptr;
};

}  // namespace engine
