// Renderer: quads in design points (origin bottom-left, y up) turned into
// SDL_RenderGeometry calls in SDL's y-down space. Exact fit is one render
// scale per axis (SDL's logical size would letterbox instead).
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/base/log.h"
#include "engine/render/picture_writer.h"
#include "engine/render/screen_read.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

static_assert(sizeof(Color4B) == sizeof(SDL_Color), "Color4B is sent to SDL as SDL_Color");

constexpr int kVerticesPerQuad = 4;
constexpr int kIndicesPerQuad = 6;
// The largest side of a tile on SDL's software renderer, in pixels (see
// appendToBatch).
constexpr float kMostSoftwareTile = 256;

// Mesa's software rasteriser (llvmpipe) takes about 5 MiB from the heap (at
// 640 x 1136) while it draws a frame and frees them when the frame is flushed.
// Freed memory at the top of the heap beyond glibc's trim threshold goes to the
// kernel, so the next frame faults every page in fresh and zeroed: at 400
// sprites that was two thirds of the frame, and whether it happened hung on
// whatever else sat at the top of the heap. Keeping up to this much free heap
// mapped makes the frame cost the drawing alone. Other C libraries (the
// browser build's) have no such threshold.
void keepFreedHeapMapped() {
#ifdef __GLIBC__
    constexpr int kKeptFreeHeap = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
#endif
}

// Nearest-pixel resize of RGBA rows (output larger or smaller than the design).
void resample(const std::vector<uint8_t>& src, int sw, int sh, std::vector<uint8_t>& dst, int dw, int dh) {
    dst.resize(size_t(dw) * dh * 4);
    for (int y = 0; y < dh; ++y) {
        int sy = int((y + 0.5) * sh / dh);
        for (int x = 0; x < dw; ++x) {
            int sx = int((x + 0.5) * sw / dw);
            const uint8_t* from = &src[(size_t(sy) * sw + sx) * 4];
            uint8_t* to = &dst[(size_t(y) * dw + x) * 4];
            to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = from[3];
        }
    }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, Size design) : sdl_(sdl), design_(design) {
    keepFreedHeapMapped();
    SDL_RendererInfo info;
    softwareTiles_ = sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::~Renderer() { Texture::dropAllGPUCopies(); }

void Renderer::setDesignSize(Size design) { design_ = design; }

Rect Renderer::viewArea() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    const Rect output(0, 0, float(w), float(h));
    if (viewArea_.size.width <= 0 || viewArea_.size.height <= 0) return output;
    const float left = std::max(viewArea_.minX(), 0.0f), top = std::max(viewArea_.minY(), 0.0f);
    const float right = std::min(viewArea_.maxX(), output.maxX()), bottom = std::min(viewArea_.maxY(), output.maxY());
    if (right <= left || bottom <= top) return output;
    return Rect(left, top, right - left, bottom - top);
}

// SDL keeps the viewport in output pixels but takes it in scaled points:
// it is set at scale 1, then the view's scale. The viewport also clips, so
// nothing of the street spills out of the view.
void Renderer::beginFrame() {
    stats_ = RenderStats();
    queue_.clear();
    batchTexture_ = nullptr;
    batchQuads_ = 0;
    const Rect area = viewArea();
    stats_.screenPixels = double(area.size.width) * area.size.height;
    SDL_RenderSetScale(sdl_, 1, 1);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderClear(sdl_);
    const SDL_Rect viewport{int(area.minX()), int(area.minY()), int(area.size.width), int(area.size.height)};
    SDL_RenderSetViewport(sdl_, &viewport);
    if (design_.width > 0 && design_.height > 0) {
        scaleX_ = area.size.width / design_.width, scaleY_ = area.size.height / design_.height;
        SDL_RenderSetScale(sdl_, scaleX_, scaleY_);
    }
}

void Renderer::flush() {
    markCovered();
    for (const QueuedQuad& quad : queue_) {
        if (quad.covered) continue;
        if (batchQuads_ > 0 && (quad.texture != batchTexture_ || quad.opaque != batchOpaque_)) sendBatch();
        appendToBatch(quad);
        countPixels(quad);
    }
    sendBatch();
    queue_.clear();
}

// Walks the queue from the last quad back, keeping the opaque quads met so
// far: a quad inside one of them is covered. The walk keeps a few occluders
// only, the first met (the top-most), which is where the big opaque pictures
// of a frame are.
void Renderer::markCovered() {
    constexpr size_t kMaxOccluders = 16;
    occluders_.clear();
    for (size_t i = queue_.size(); i-- > 0;) {
        QueuedQuad& quad = queue_[i];
        for (size_t o : occluders_) {
            if (quadContains(queue_[o].at, quad.at)) {
                quad.covered = true;
                ++stats_.covered;
                break;
            }
        }
        if (!quad.covered && quad.opaque && occluders_.size() < kMaxOccluders) occluders_.push_back(i);
    }
}

void Renderer::appendToBatch(const QueuedQuad& quad) {
    batchTexture_ = quad.texture;
    batchOpaque_ = quad.opaque;
    // SDL's software renderer (SDL 2.26) overflows inside its triangle
    // filler and crashes on a textured triangle much larger than about 700
    // pixels a side (a full-screen background): there a quad goes out as
    // tiles of at most kMostSoftwareTile pixels a side, which draw the
    // same picture. The quad is a parallelogram, so each tile's corners and
    // texture corners are plain interpolations of the quad's.
    int across = 1, down = 1;
    if (softwareTiles_) {
        auto pixels = [this](Vec2 a, Vec2 b) {
            const float dx = (b.x - a.x) * scaleX_, dy = (b.y - a.y) * scaleY_;
            return std::sqrt(dx * dx + dy * dy);
        };
        across = std::max(1, int(std::ceil(pixels(quad.at.p[0], quad.at.p[1]) / kMostSoftwareTile)));
        down = std::max(1, int(std::ceil(pixels(quad.at.p[0], quad.at.p[3]) / kMostSoftwareTile)));
    }
    for (int row = 0; row < down; ++row)
        for (int column = 0; column < across; ++column)
            appendTile(quad, float(column) / across, float(row) / down, float(column + 1) / across,
                       float(row + 1) / down);
}

// The part [s0, s1] x [t0, t1] of the quad, s along its bottom edge (corner
// 0 to 1), t up its left edge (corner 0 to 3).
void Renderer::appendTile(const QueuedQuad& quad, float s0, float t0, float s1, float t1) {
    const Vec2* p = quad.at.p;
    const Vec2 along(p[1].x - p[0].x, p[1].y - p[0].y), up(p[3].x - p[0].x, p[3].y - p[0].y);
    const float du = quad.u[1] - quad.u[0], dv = quad.v[3] - quad.v[0];
    const float s[kVerticesPerQuad] = {s0, s1, s1, s0}, t[kVerticesPerQuad] = {t0, t0, t1, t1};
    const bool whole = s0 == 0 && t0 == 0 && s1 == 1 && t1 == 1;  // the corners exactly as given
    for (int i = 0; i < kVerticesPerQuad; ++i) {
        xy_.push_back(whole ? p[i].x : p[0].x + along.x * s[i] + up.x * t[i]);
        xy_.push_back(design_.height - (whole ? p[i].y : p[0].y + along.y * s[i] + up.y * t[i]));
        colors_.push_back(quad.color);
        uv_.push_back(whole ? quad.u[i] : quad.u[0] + du * s[i]);
        uv_.push_back(whole ? quad.v[i] : quad.v[0] + dv * t[i]);
    }
    ++batchQuads_;
    while (indices_.size() < size_t(batchQuads_) * kIndicesPerQuad) {
        int base = int(indices_.size() / kIndicesPerQuad) * kVerticesPerQuad;
        for (int offset : {0, 1, 2, 2, 3, 0}) indices_.push_back(base + offset);
    }
}

void Renderer::sendBatch() {
    if (batchQuads_ == 0) return;
    SDL_BlendMode blend = batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_Texture* texture = batchTexture_ ? batchTexture_->textureFor(sdl_) : nullptr;
    if (!batchTexture_ || texture) {
        if (texture) SDL_SetTextureBlendMode(texture, blend);
        else SDL_SetRenderDrawBlendMode(sdl_, blend);
        const int stride = 2 * sizeof(float);
        SDL_RenderGeometryRaw(sdl_, texture, xy_.data(), stride, reinterpret_cast<const SDL_Color*>(colors_.data()),
                              sizeof(SDL_Color), texture ? uv_.data() : nullptr, stride,
                              batchQuads_ * kVerticesPerQuad, indices_.data(), batchQuads_ * kIndicesPerQuad,
                              sizeof(int));
        if (!texture) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        ++stats_.drawCalls;
    }
    xy_.clear();
    colors_.clear();
    uv_.clear();
    batchQuads_ = 0;
}

void Renderer::countPixels(const QueuedQuad& quad) {
    double pixels = double(visibleArea(quad.at, design_.width, design_.height)) * scaleX_ * scaleY_;
    (quad.opaque ? stats_.pixelsOpaque : stats_.pixelsBlended) += pixels;
}

// Corners counter-clockwise from the bottom-left in node space; the
// texture's top row (v0) is at the top of the quad.
void Renderer::addQuad(Texture* texture, bool opaquePixels, const Affine& world, Size size, Color4B color, float u0,
                       float v0, float u1, float v1) {
    ++stats_.quads;
    QueuedQuad quad{texture, {}, {u0, u1, u1, u0}, {v1, v1, v0, v0}, color, false, false};
    const Vec2 corners[kVerticesPerQuad] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < kVerticesPerQuad; ++i) {
        Vec2 p = world.apply(corners[i]);
        quad.at.p[i] = p;
        minX = i ? std::min(minX, p.x) : p.x, maxX = i ? std::max(maxX, p.x) : p.x;
        minY = i ? std::min(minY, p.y) : p.y, maxY = i ? std::max(maxY, p.y) : p.y;
    }
    if (maxX <= 0 || maxY <= 0 || minX >= design_.width || minY >= design_.height || color.a == 0) {
        ++stats_.culled;
        return;
    }
    quad.opaque = color.a == 255 && opaquePixels;
    queue_.push_back(quad);
}

void Renderer::drawTexturedQuad(Texture* texture, const Rect& texRect, bool flipX, bool flipY, const Affine& world,
                                Size size, Color4B tint) {
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) return;
    // A picture on an atlas page is drawn from the page: the page is what
    // batches, and the rectangle moves by the picture's place on it.
    Texture* drawn = texture->atlasPage() ? texture->atlasPage() : texture;
    Vec2 origin = texture->atlasOrigin();
    float tw = float(drawn->getPixelsWide()), th = float(drawn->getPixelsHigh());
    // The rectangle is in the picture's points; its pixels may be finer.
    const float px = texture->pixelsPerPointX(), py = texture->pixelsPerPointY();
    float u0 = (origin.x + texRect.minX() * px) / tw, u1 = (origin.x + texRect.maxX() * px) / tw;
    float v0 = (origin.y + texRect.minY() * py) / th, v1 = (origin.y + texRect.maxY() * py) / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    addQuad(drawn, texture->isOpaque(), world, size, tint, u0, v0, u1, v1);
}

void Renderer::drawColorQuad(const Affine& world, Size size, Color4B color) {
    addQuad(nullptr, true, world, size, color, 0, 0, 0, 0);
}

void Renderer::submit() { submitDrawing(sdl_); }

// The caller's buffer, kept from read to read, is read into straight when
// the output is the design size (a window of the design's size, offscreen).
bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    const Rect area = viewArea();
    const ScreenArea read{int(area.minX()), int(area.minY()), int(area.size.width), int(area.size.height)};
    const int ow = read.width, oh = read.height;
    const int dw = int(design_.width + 0.5f), dh = int(design_.height + 0.5f);
    if (ow <= 0 || oh <= 0) return false;
    if (dw <= 0 || dh <= 0 || (ow == dw && oh == dh)) {
        if (!readScreen(sdl_, rgba, read)) return false;
        width = ow, height = oh;
        return true;
    }
    if (!readScreen(sdl_, output_, read)) return false;
    resample(output_, ow, oh, rgba, dw, dh);
    width = dw, height = dh;
    return true;
}

bool Renderer::savePNG(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h) || !roomForPicture(path, rgba.size())) return false;
    std::string error;
    if (writePNG(rgba.data(), w, h, path, error)) return true;
    logErrorItem(LogId::PictureNotWritten, "render", "cannot write \"%s\": %s", path.c_str(), error.c_str());
    return false;
}

}  // namespace engine
