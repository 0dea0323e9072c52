// Renderer: quads in design points (origin bottom-left, y up) turned into
// SDL_RenderGeometry calls in SDL's y-down space. Exact fit is one render
// scale per axis (SDL's logical size would letterbox instead).
#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

static_assert(sizeof(Color4B) == sizeof(SDL_Color), "Color4B is sent to SDL as SDL_Color");

constexpr int kVerticesPerQuad = 4;
constexpr int kIndicesPerQuad = 6;

// Mesa's software rasteriser (llvmpipe) takes about 5 MiB from the heap (at
// 640 x 1136) while it draws a frame and frees them when the frame is flushed.
// Freed memory at the top of the heap beyond glibc's trim threshold goes to the
// kernel, so the next frame faults every page in fresh and zeroed: at 400
// sprites that was two thirds of the frame, and whether it happened hung on
// whatever else sat at the top of the heap. Keeping up to this much free heap
// mapped makes the frame cost the drawing alone.
constexpr int kKeptFreeHeap = 32 << 20;

void keepFreedHeapMapped() {
#ifdef __GLIBC__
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

void drawNode(Renderer& renderer, Node* node, const Affine& parentWorld) {
    if (!node->isVisible()) return;
    Affine world = parentWorld * node->getNodeToParentTransform();
    const auto& children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) drawNode(renderer, children[i].get(), world);
    node->draw(renderer, world);
    for (; i < children.size(); ++i) drawNode(renderer, children[i].get(), world);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, Size design) : sdl_(sdl), design_(design) { keepFreedHeapMapped(); }

Renderer::~Renderer() { Texture::dropAllGPUCopies(); }

void Renderer::setDesignSize(Size design) { design_ = design; }

void Renderer::beginFrame() {
    drawCalls_ = 0;
    batchTexture_ = nullptr;
    batchQuads_ = 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    if (design_.width > 0 && design_.height > 0) SDL_RenderSetScale(sdl_, w / design_.width, h / design_.height);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
}

void Renderer::flush() {
    if (batchQuads_ == 0) return;
    SDL_Texture* texture = batchTexture_ ? batchTexture_->textureFor(sdl_) : nullptr;
    if (!batchTexture_ || texture) {
        const int stride = 2 * sizeof(float);
        SDL_RenderGeometryRaw(sdl_, texture, xy_.data(), stride, reinterpret_cast<const SDL_Color*>(colors_.data()),
                              sizeof(SDL_Color), texture ? uv_.data() : nullptr, stride,
                              batchQuads_ * kVerticesPerQuad, indices_.data(), batchQuads_ * kIndicesPerQuad,
                              sizeof(int));
        ++drawCalls_;
    }
    xy_.clear();
    colors_.clear();
    uv_.clear();
    batchQuads_ = 0;
}

void Renderer::addQuad(Texture* texture, const Affine& world, Size size, Color4B color, float u0, float v0, float u1,
                       float v1) {
    if (batchQuads_ > 0 && texture != batchTexture_) flush();
    batchTexture_ = texture;
    // Corners counter-clockwise from the bottom-left in node space; the
    // texture's top row (v0) is at the top of the quad.
    const Vec2 corners[kVerticesPerQuad] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    const float us[kVerticesPerQuad] = {u0, u1, u1, u0};
    const float vs[kVerticesPerQuad] = {v1, v1, v0, v0};
    for (int i = 0; i < kVerticesPerQuad; ++i) {
        Vec2 p = world.apply(corners[i]);
        xy_.push_back(p.x);
        xy_.push_back(design_.height - p.y);
        colors_.push_back(color);
        uv_.push_back(us[i]);
        uv_.push_back(vs[i]);
    }
    ++batchQuads_;
    while (indices_.size() < size_t(batchQuads_) * kIndicesPerQuad) {
        int base = int(indices_.size() / kIndicesPerQuad) * kVerticesPerQuad;
        for (int offset : {0, 1, 2, 2, 3, 0}) indices_.push_back(base + offset);
    }
}

void Renderer::drawTexturedQuad(Texture* texture, const Rect& texRect, bool flipX, bool flipY, const Affine& world,
                                Size size, Color4B tint) {
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) return;
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    float u0 = texRect.minX() / tw, u1 = texRect.maxX() / tw;
    float v0 = texRect.minY() / th, v1 = texRect.maxY() / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    addQuad(texture, world, size, tint, u0, v0, u1, v1);
}

void Renderer::drawColorQuad(const Affine& world, Size size, Color4B color) {
    addQuad(nullptr, world, size, color, 0, 0, 0, 0);
}

bool Renderer::readOutput(std::vector<uint8_t>& out, int& width, int& height) {
    if (SDL_GetRendererOutputSize(sdl_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    out.resize(size_t(width) * height * 4);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width * 4) != 0) {
        logError("render", "cannot read the screen: %s", SDL_GetError());
        return false;
    }
    // The screen is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return true;
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    int ow = 0, oh = 0;
    int dw = int(design_.width + 0.5f), dh = int(design_.height + 0.5f);
    if (!readOutput(output_, ow, oh)) return false;
    if (dw <= 0 || dh <= 0 || (ow == dw && oh == dh)) {
        rgba.swap(output_);
        width = ow, height = oh;
        return true;
    }
    resample(output_, ow, oh, rgba, dw, dh);
    width = dw, height = dh;
    return true;
}

bool Renderer::savePNG(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) logError("render", "cannot write \"%s\": %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

void drawTree(Renderer& renderer, Node* root) {
    if (root) drawNode(renderer, root, Affine::identity());
}

}  // namespace engine
