// Renderer: draws textured and plain quads through an SDL renderer, in design
// points. The back-end owns it and hands it to the director.
//
// Exact fit: the view's size divided by the design size gives one render
// scale per axis. The view is the whole output unless the host placed it
// on a part of it (a portrait view in the middle of a landscape window):
// then the renderer draws and reads there only, and the rest of the output
// is the host's.
//
// Quads wait in a queue until flush(), which
//   1. skips every quad that lies wholly inside an opaque quad queued after
//      it (an opaque picture, or a colour at full opacity): it would be
//      painted over anyway;
//   2. sends the rest in order, quads that follow each other with the same
//      texture and the same opacity in one SDL_RenderGeometry call; opaque
//      quads are written without blending (the same pixels, less work).
// Quads wholly off screen or wholly transparent are dropped when they are
// added.
#pragma once

#include <string>
#include <vector>

#include "engine/base/types.h"
#include "engine/render/quad_geometry.h"

struct SDL_Renderer;

namespace engine {

class Texture;

// What the renderer did since beginFrame(): the numbers the statistics
// display shows and the benchmarks report.
struct RenderStats {
    int drawCalls = 0;
    int quads = 0;    // asked for
    int culled = 0;   // wholly off screen, or wholly transparent
    int covered = 0;  // wholly under an opaque quad drawn later
    double pixelsBlended = 0;  // output pixels written with blending
    double pixelsOpaque = 0;   // output pixels written without
    double screenPixels = 0;   // the output's size
    int drawn() const { return quads - culled - covered; }
    // Blended pixels in screens (1 = the whole output once).
    double blendedScreens() const { return screenPixels > 0 ? pixelsBlended / screenPixels : 0; }
};

class Renderer {
public:
    // Does not own the SDL renderer. design: the design resolution.
    Renderer(SDL_Renderer* sdl, Size design);
    ~Renderer();  // drops the GPU copies of cached textures

    void setDesignSize(Size design);
    Size getDesignSize() const { return design_; }
    // Where on the output the view lies, in output pixels, origin top-left;
    // an empty area (the default) is the whole output.
    void setViewArea(const Rect& area) { viewArea_ = area; }
    // The view's part of the output as it is now (the whole output unless
    // placed), clipped to the output.
    Rect viewArea() const;
    // Clears the whole output to black, and draws from here in the view
    // with the per-axis scale of its size.
    void beginFrame();
    // Sends what is queued (see above).
    void flush();

    // texRect in the texture's pixels, origin top-left; the quad covers
    // (0, 0)..size in the node's space, mapped by world.
    void drawTexturedQuad(Texture* texture, const Rect& texRect, bool flipX, bool flipY, const Affine& world,
                          Size size, Color4B tint);
    void drawColorQuad(const Affine& world, Size size, Color4B color);

    // Hands what was sent (after flush) to the GPU to draw now, without
    // waiting: main-thread work that follows overlaps the drawing.
    void submit();
    // Reads what was drawn in the view (call after flush). Design-sized
    // RGBA, rows from the top, opaque. A buffer handed in again is reused:
    // no allocation.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    bool savePNG(const std::string& path);

    SDL_Renderer* sdl() const { return sdl_; }
    const RenderStats& stats() const { return stats_; }
    int drawCallsLastFrame() const { return stats_.drawCalls; }

private:
    struct QueuedQuad {
        Texture* texture;  // null: plain colour
        QuadCorners at;    // design points, y up
        float u[4], v[4];
        Color4B color;
        bool opaque;
        bool covered;
    };

    // opaquePixels: every pixel of what the quad shows is opaque.
    void addQuad(Texture* texture, bool opaquePixels, const Affine& world, Size size, Color4B color, float u0,
                 float v0, float u1, float v1);
    void markCovered();
    void appendToBatch(const QueuedQuad& quad);
    void appendTile(const QueuedQuad& quad, float s0, float t0, float s1, float t1);
    void sendBatch();
    void countPixels(const QueuedQuad& quad);

    SDL_Renderer* sdl_;
    Size design_;
    Rect viewArea_;
    float scaleX_ = 1, scaleY_ = 1;
    bool softwareTiles_ = false;  // SDL's software renderer: big quads go as tiles
    // The frame's quads, and the batch: queued quads of one texture (or of
    // none: plain colour) and one opacity going out in one SDL_RenderGeometry
    // call. The vectors keep their capacity from frame to frame, so steady
    // drawing allocates nothing.
    std::vector<QueuedQuad> queue_;
    std::vector<size_t> occluders_;
    Texture* batchTexture_ = nullptr;
    bool batchOpaque_ = false;
    int batchQuads_ = 0;
    std::vector<float> xy_;
    std::vector<Color4B> colors_;  // laid out as SDL_Color
    std::vector<float> uv_;
    std::vector<int> indices_;     // 0 1 2 2 3 0 per quad, only ever grown
    std::vector<uint8_t> output_;  // scratch for reads at output size
    RenderStats stats_;
};

}  // namespace engine
