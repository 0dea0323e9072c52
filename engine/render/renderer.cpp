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
#include "engine/render/draw_log.h"
#include "engine/render/picture_writer.h"
#include "engine/render/screen_read.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

static_assert(sizeof(Color4B) == sizeof(SDL_Color), "Color4B is sent to SDL as SDL_Color");

constexpr int kVerticesPerQuad = 4;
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
    viewOrigin_ = Vec2(area.minX(), area.minY());
    if (drawLog_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        drawLog_->beginFrame(w, h);
    }
    if (design_.width > 0 && design_.height > 0) {
        scaleX_ = area.size.width / design_.width, scaleY_ = area.size.height / design_.height;
        SDL_RenderSetScale(sdl_, scaleX_, scaleY_);
    }
}

void Renderer::flush() {
    markCovered();
    if (drawLog_ && drawLog_->recording()) logQueue();
    for (const QueuedQuad& quad : queue_) {
        if (quad.covered) continue;
        if (batchQuads_ > 0 && (quad.texture != batchTexture_ || quad.opaque != batchOpaque_)) sendBatch();
        appendToBatch(quad);
        countPixels(quad);
    }
    sendBatch();
    queue_.clear();
}

// Covers: the most kept for a frame (the first met walking back, so the
// top-most: enough for a ride's houses, street and buttons above its sky),
// the smallest worth cutting by, and the smallest quad worth cutting (in
// output pixels); a quad is cut into at most kMostParts parts.
constexpr size_t kMostCovers = 64;
constexpr float kLeastCoverPixels = 1024;
constexpr float kLeastCutPixels = 8192;
constexpr size_t kMostParts = 12;
// How far inside its edges a cover cuts what lies under it, in output
// pixels (what the rasteriser rounds either way stays painted twice).
constexpr float kCutMargin = 2;

// Walks the queue from the last quad back, keeping the covers met so far: a
// quad inside one of them is skipped, one partly under some is cut.
void Renderer::markCovered() {
    covers_.clear();
    parts_.clear();
    for (size_t i = queue_.size(); i-- > 0;) {
        QueuedQuad& quad = queue_[i];
        if (!skipsCovered_) continue;
        for (const Cover& cover : covers_) {
            if (quadContains(cover.whole, quad.at)) {
                quad.covered = true;
                ++stats_.covered;
                break;
            }
        }
        if (quad.covered) continue;
        if (!softwareTiles_) cutUnderCovers(quad);
        Cover cover;
        if (!quad.covered && covers_.size() < kMostCovers && coverOf(quad, cover)) covers_.push_back(cover);
    }
}

// The quad's cover, when it has one: all of an opaque quad, or the opaque
// rectangle inside an untinted picture; it cuts when it is big enough.
bool Renderer::coverOf(const QueuedQuad& quad, Cover& cover) const {
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
    if (!quad.opaque) {
        if (quad.color.a != 255 || quad.s1 <= quad.s0 || quad.t1 <= quad.t0) return false;
        s0 = quad.s0, t0 = quad.t0, s1 = quad.s1, t1 = quad.t1;
    }
    const Vec2* p = quad.at.p;
    const Vec2 along(p[1].x - p[0].x, p[1].y - p[0].y), up(p[3].x - p[0].x, p[3].y - p[0].y);
    auto corners = [&](float a0, float b0, float a1, float b1) {
        const float s[4] = {a0, a1, a1, a0}, t[4] = {b0, b0, b1, b1};
        QuadCorners c;
        for (int i = 0; i < 4; ++i) c.p[i] = Vec2(p[0].x + along.x * s[i] + up.x * t[i], p[0].y + along.y * s[i] + up.y * t[i]);
        return c;
    };
    cover.whole = corners(s0, t0, s1, t1);
    const float alongPixels = std::hypot(along.x * scaleX_, along.y * scaleY_);
    const float upPixels = std::hypot(up.x * scaleX_, up.y * scaleY_);
    const float ds = alongPixels > 0 ? kCutMargin / alongPixels : 1, dt = upPixels > 0 ? kCutMargin / upPixels : 1;
    cover.cuts = alongPixels * upPixels * (s1 - s0) * (t1 - t0) >= kLeastCoverPixels && s1 - s0 > 2 * ds &&
                 t1 - t0 > 2 * dt;
    if (!cover.cuts) return true;
    cover.cut = corners(s0 + ds, t0 + dt, s1 - ds, t1 - dt);
    float minX = cover.cut.p[0].x, maxX = minX, minY = cover.cut.p[0].y, maxY = minY;
    for (const Vec2& c : cover.cut.p) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    cover.bounds = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

// A big quad keeps the parts of it outside the covers met so far; a cover
// that would take off too little to pay for the corners it adds, or leave
// too many parts, is passed over.
void Renderer::cutUnderCovers(QueuedQuad& quad) {
    const float pixelArea = scaleX_ * scaleY_;
    if (covers_.empty() || visibleArea(quad.at, design_.width, design_.height) * pixelArea < kLeastCutPixels) return;
    float minX = quad.at.p[0].x, maxX = minX, minY = quad.at.p[0].y, maxY = minY;
    for (const Vec2& c : quad.at.p) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    cutting_.resize(1);
    cutting_[0].n = 4;
    for (int i = 0; i < 4; ++i) cutting_[0].p[i] = quad.at.p[i];
    float area = polygonArea(cutting_[0]);
    bool wasCut = false;
    for (const Cover& cover : covers_) {
        if (!cover.cuts) continue;
        const Rect& b = cover.bounds;
        if (b.maxX() <= minX || b.minX() >= maxX || b.maxY() <= minY || b.minY() >= maxY) continue;
        cutNext_.clear();
        bool fits = true;
        for (const Polygon& part : cutting_) {
            Polygon out[4];
            const int made = cutOut(part, cover.cut, out);
            if (made < 0 || cutNext_.size() + size_t(made) > kMostParts) {
                fits = false;
                break;
            }
            for (int k = 0; k < made; ++k) cutNext_.push_back(out[k]);
        }
        if (!fits) continue;
        float left = 0;
        for (const Polygon& part : cutNext_) left += polygonArea(part);
        if ((area - left) * pixelArea < kLeastCoverPixels) continue;
        cutting_.swap(cutNext_);
        area = left;
        wasCut = true;
    }
    if (!wasCut) return;
    if (cutting_.empty()) {
        quad.covered = true;
        ++stats_.covered;
        return;
    }
    quad.firstPart = int(parts_.size());
    quad.parts = int(cutting_.size());
    parts_.insert(parts_.end(), cutting_.begin(), cutting_.end());
    ++stats_.cut;
}

void Renderer::appendToBatch(const QueuedQuad& quad) {
    batchTexture_ = quad.texture;
    batchOpaque_ = quad.opaque;
    if (quad.parts > 0) {
        for (int k = 0; k < quad.parts; ++k) appendPart(quad, parts_[size_t(quad.firstPart + k)]);
        ++batchQuads_;
        return;
    }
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
    ++batchQuads_;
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
    for (int offset : {0, 1, 2, 2, 3, 0}) indices_.push_back(batchVertices_ + offset);
    batchVertices_ += kVerticesPerQuad;
}

// A convex part of the quad, as a fan of triangles; its texture corners
// from where its corners lie in the quad (s, t as above).
void Renderer::appendPart(const QueuedQuad& quad, const Polygon& part) {
    for (int i = 0; i < part.n; ++i) pushVertex(quad, part.p[i]);
    for (int i = 1; i + 1 < part.n; ++i) {
        indices_.push_back(batchVertices_);
        indices_.push_back(batchVertices_ + i);
        indices_.push_back(batchVertices_ + i + 1);
    }
    batchVertices_ += part.n;
}

void Renderer::pushVertex(const QueuedQuad& quad, Vec2 at) {
    const Vec2* p = quad.at.p;
    const Vec2 along(p[1].x - p[0].x, p[1].y - p[0].y), up(p[3].x - p[0].x, p[3].y - p[0].y);
    const Vec2 d(at.x - p[0].x, at.y - p[0].y);
    const float det = along.x * up.y - along.y * up.x;
    // Kept to the quad: a corner on its edge may come out a hair beyond it,
    // and SDL refuses the whole call for a texture corner outside 0..1.
    const float s = det != 0 ? std::clamp((d.x * up.y - d.y * up.x) / det, 0.0f, 1.0f) : 0;
    const float t = det != 0 ? std::clamp((along.x * d.y - along.y * d.x) / det, 0.0f, 1.0f) : 0;
    xy_.push_back(at.x);
    xy_.push_back(design_.height - at.y);
    colors_.push_back(quad.color);
    uv_.push_back(quad.u[0] + (quad.u[1] - quad.u[0]) * s);
    uv_.push_back(quad.v[0] + (quad.v[3] - quad.v[0]) * t);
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
                              batchVertices_, indices_.data(), int(indices_.size()), sizeof(int));
        if (!texture) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        ++stats_.drawCalls;
    }
    xy_.clear();
    colors_.clear();
    uv_.clear();
    indices_.clear();
    batchQuads_ = 0;
    batchVertices_ = 0;
}

// The queue as it stands, in output pixels (y down), hidden quads included.
void Renderer::logQueue() {
    for (const QueuedQuad& quad : queue_) {
        float corners[2 * kVerticesPerQuad], uv[2 * kVerticesPerQuad];
        for (int i = 0; i < kVerticesPerQuad; ++i) {
            corners[2 * i] = viewOrigin_.x + quad.at.p[i].x * scaleX_;
            corners[2 * i + 1] = viewOrigin_.y + (design_.height - quad.at.p[i].y) * scaleY_;
            uv[2 * i] = quad.u[i], uv[2 * i + 1] = quad.v[i];
        }
        drawLog_->quad(quad.texture, corners, uv, quad.color, !quad.opaque, !quad.covered);
    }
}

void Renderer::countPixels(const QueuedQuad& quad) {
    double area = 0;
    if (quad.parts == 0) area = visibleArea(quad.at, design_.width, design_.height);
    for (int k = 0; k < quad.parts; ++k) area += visibleArea(parts_[size_t(quad.firstPart + k)], design_.width, design_.height);
    double pixels = area * scaleX_ * scaleY_;
    (quad.opaque ? stats_.pixelsOpaque : stats_.pixelsBlended) += pixels;
}

// Corners counter-clockwise from the bottom-left in node space; the
// texture's top row (v0) is at the top of the quad.
void Renderer::addQuad(Texture* texture, bool opaquePixels, const Affine& world, Size size, Color4B color, float u0,
                       float v0, float u1, float v1, const Rect& inside) {
    ++stats_.quads;
    QueuedQuad quad{texture, {}, {u0, u1, u1, u0}, {v1, v1, v0, v0}, color, false, false, 0, 0, 0, 0, 0, 0};
    // The opaque rectangle in the quad's own coordinates (u runs from
    // corner 0 to 1, v from corner 0 to 3, either way round).
    if (inside.size.width > 0 && inside.size.height > 0 && u1 != u0 && v1 != v0) {
        float sa = (inside.minX() - u0) / (u1 - u0), sb = (inside.maxX() - u0) / (u1 - u0);
        float ta = (inside.minY() - v1) / (v0 - v1), tb = (inside.maxY() - v1) / (v0 - v1);
        quad.s0 = std::max(0.0f, std::min(sa, sb)), quad.s1 = std::min(1.0f, std::max(sa, sb));
        quad.t0 = std::max(0.0f, std::min(ta, tb)), quad.t1 = std::min(1.0f, std::max(ta, tb));
    }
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
    // The picture's opaque rectangle a texel short of its edges: a pixel
    // sampled there mixes only opaque texels.
    Rect inside;
    const Rect& opaque = texture->opaqueInside();
    if (tint.a == 255 && opaque.size.width > 2 && opaque.size.height > 2) {
        inside = Rect((origin.x + opaque.minX() + 1) / tw, (origin.y + opaque.minY() + 1) / th,
                      (opaque.size.width - 2) / tw, (opaque.size.height - 2) / th);
    }
    addQuad(drawn, texture->isOpaque(), world, size, tint, u0, v0, u1, v1, inside);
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
