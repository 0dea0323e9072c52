// Texture: one decoded picture. Decoded at load (so its size is known without
// a renderer), uploaded to the renderer on first draw. A picture read from a
// file lets go of its decoded copy once uploaded (it reads the file again if
// another renderer needs it), so it is kept once, not twice.
//
// A texture may also be a rectangle of an atlas page (a big texture holding
// many pictures): it has the picture's size and is drawn from its page, so
// pictures of one page drawn one after another go out in one call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture : public Ref {
public:
    // What of a picture is opaque: every pixel, or at least the pixels of
    // `inside` (pixels of the picture, origin top-left; empty when no
    // rectangle worth drawing over things is).
    struct Opacity {
        bool whole = false;
        Rect inside;
    };
    // Takes ownership of the surface (any pixel format; converted as needed).
    // Whether every pixel is opaque is looked up, unless the caller found out
    // already (a decoding thread did).
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& key, bool placeholder = false,
                                      std::optional<bool> knownOpaque = std::nullopt);
    // The picture at `rect` (pixels, origin top-left) of an atlas page, which
    // must still hold its decoded copy (so the picture's opacity can be
    // looked up, unless known: then only whether it is wholly opaque).
    static Texture* createRegion(Texture* page, const Rect& rect, const std::string& key,
                                 std::optional<Opacity> known = std::nullopt);
    // Whether every pixel of `rect` of an RGBA32 surface has alpha 255 (a
    // rectangle reaching out of the surface has not). Any thread may ask.
    static bool isAreaOpaque(const SDL_Surface* rgba, const Rect& rect);
    // The opacity of `rect` of an RGBA32 surface: whether it is wholly
    // opaque, else its largest rectangle of opaque pixels in blocks of 4 x 4
    // from the rectangle's corner (when both sides are 32 pixels or more). A
    // look at every pixel; any thread may ask.
    static Opacity findOpacity(const SDL_Surface* rgba, const Rect& rect);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The picture's size in design points: its pixels, unless it was drawn
    // at a finer scale (see setPixelsPerPoint). Sprites take this size, and
    // their texture rectangles are in these points.
    Size getContentSize() const { return points_; }
    // A picture baked at `scale` pixels a point (a package drawn sharper for
    // a bigger output) keeps the size it has at one pixel a point: its
    // pixels over the scale, rounded (which is exact for pictures baked at
    // round(points x scale) pixels, scale 1 or more). A region of an atlas
    // page takes its page's scale.
    void setPixelsPerPoint(float scale);
    // A size in points of its own (text drawn at a finer size keeps the size
    // it has drawn at one pixel a point).
    void setPointSize(Size points);
    // Pixels of the texture to a point of its content, on each axis.
    float pixelsPerPointX() const { return float(width_) / points_.width; }
    float pixelsPerPointY() const { return float(height_) / points_.height; }
    const std::string& getKey() const { return key_; }
    // The magenta-and-black checker shown for a picture that could not be loaded.
    bool isPlaceholder() const { return placeholder_; }
    // Smooth textures are sampled linearly when drawn scaled or turned (the
    // pictures); crisp ones take the nearest pixel (text drawn 1:1, the
    // placeholder's checker). Crisp unless set. A change after the upload
    // makes the GPU copy again at its next draw.
    void setSmooth(bool smooth);
    bool isSmooth() const { return page_ ? page_->smooth_ : smooth_; }
    // Every pixel is fully opaque (so it may be drawn without blending and
    // hides whatever lies under it).
    bool isOpaque() const { return opaque_; }
    // A rectangle of the picture's pixels (origin top-left) that are all
    // opaque, whatever the rest: drawn untinted, it hides what lies under
    // it. Empty when unknown or none; the whole picture when it is opaque.
    const Rect& opaqueInside() const { return inside_; }

    // The texture holds what was decoded from this file, and may read it again.
    void setSourceFile(const std::string& path) { sourceFile_ = path; }
    const std::string& sourceFile() const { return sourceFile_; }
    // A number no other texture, nor this one with other pixels, ever had
    // (new pixels take a new one): what a record of the frames names it by.
    uint64_t serial() const { return serial_; }
    // The decoded copy as RGBA rows from the top; false when none is held.
    bool copyPixels(std::vector<uint8_t>& rgba) const;
    // The page a region is drawn from (null: the texture is its own), and
    // where on it the region's top-left corner lies.
    Texture* atlasPage() const { return page_.get(); }
    Vec2 atlasOrigin() const { return origin_; }
    // Whether the decoded copy is held (before the upload, or for textures
    // that cannot read theirs again).
    bool holdsPixels() const { return surface_ != nullptr; }

    // The GPU copy for this renderer, made on first use (a region's is its page's).
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    // Makes the GPU copy for this renderer now, if there is none. A picture
    // from a file then hands its decoded copy to the caller to free (null
    // when it has none to give): freeing an atlas page's 16 MiB gives the
    // memory back to the system, a few milliseconds another thread may spend.
    SDL_Surface* upload(SDL_Renderer* renderer);
    // New pixels of the same size for a texture of its own (not a region, not
    // one read from a file), RGBA rows from the top: copied into the decoded
    // copy it keeps and into its GPU copy, so nothing is allocated. False,
    // with nothing changed, when the texture cannot take them.
    bool replacePixels(const uint8_t* rgba, int width, int height);
    // Forgets the GPU copy (the renderer is going away).
    void dropGPUCopy();
    // Every live texture, cached or not (labels, dropped pictures still
    // shown), forgets its GPU copy: call before the SDL renderer is destroyed.
    static void dropAllGPUCopies();

private:
    Texture() = default;
    ~Texture() override;
    bool readSourceAgain();
    void link();  // joins the list of live textures
    SDL_Surface* surface_ = nullptr;
    std::string sourceFile_;
    uint64_t serial_ = 0;
    RefPtr<Texture> page_;
    Vec2 origin_;
    SDL_Texture* gpu_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    int width_ = 0, height_ = 0;
    Size points_;
    float scale_ = 1;  // pixels a point, as baked
    std::string key_;
    bool placeholder_ = false;
    bool smooth_ = false;
    bool opaque_ = false;
    Rect inside_;
    // Every live texture, in an intrusive list so that none is left holding
    // a GPU copy of a destroyed renderer.
    Texture* prev_ = nullptr;
    Texture* next_ = nullptr;
};

}  // namespace engine
