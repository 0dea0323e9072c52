// Renderer: draws textured and plain quads through an SDL renderer, in design
// points. The back-end owns it and hands it to the director.
//
// Exact fit: the renderer's output size divided by the design size gives one
// render scale per axis. Quads that follow each other with the same texture
// are sent in one SDL_RenderGeometry call.
#pragma once

#include <string>
#include <vector>

#include "engine/base/types.h"

struct SDL_Renderer;

namespace engine {

class Texture;

class Renderer {
public:
    // Does not own the SDL renderer. design: the design resolution.
    Renderer(SDL_Renderer* sdl, Size design);
    ~Renderer();  // drops the GPU copies of cached textures

    void setDesignSize(Size design);
    Size getDesignSize() const { return design_; }
    // Clears to black and sets the per-axis scale from the output size.
    void beginFrame();
    // Sends what is batched.
    void flush();

    // texRect in the texture's pixels, origin top-left; the quad covers
    // (0, 0)..size in the node's space, mapped by world.
    void drawTexturedQuad(Texture* texture, const Rect& texRect, bool flipX, bool flipY, const Affine& world,
                          Size size, Color4B tint);
    void drawColorQuad(const Affine& world, Size size, Color4B color);

    // Reads what was drawn (call after flush). Design-sized RGBA, rows from the top.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    bool savePNG(const std::string& path);

    SDL_Renderer* sdl() const { return sdl_; }
    int drawCallsLastFrame() const { return drawCalls_; }

private:
    void addQuad(Texture* texture, const Affine& world, Size size, Color4B color, float u0, float v0, float u1,
                 float v1);
    // Reads the whole output (its own pixel size) into `out`.
    bool readOutput(std::vector<uint8_t>& out, int& width, int& height);

    SDL_Renderer* sdl_;
    Size design_;
    // The batch: quads of one texture (or of none: plain colour) waiting to
    // go out in one SDL_RenderGeometry call. The vectors keep their capacity
    // from frame to frame, so steady drawing allocates nothing.
    Texture* batchTexture_ = nullptr;
    int batchQuads_ = 0;
    std::vector<float> xy_;
    std::vector<Color4B> colors_;  // laid out as SDL_Color
    std::vector<float> uv_;
    std::vector<int> indices_;     // 0 1 2 2 3 0 per quad, only ever grown
    std::vector<uint8_t> output_;  // scratch for reads at output size
    int drawCalls_ = 0;
};

// Draws a node tree: visible nodes only, negative z-order children before
// their parent, the rest after, each with its world transform.
void drawTree(Renderer& renderer, class Node* root);

}  // namespace engine
