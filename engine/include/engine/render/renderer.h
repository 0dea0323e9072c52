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
//   1. finds what each quad shows: the parts that lie under no cover queued
//      after it. A cover is what an opaque quad (an opaque picture, or a
//      colour at full opacity) paints, or the opaque rectangle inside a
//      picture drawn untinted (the middle of a house, of the street); what
//      lies under a cover is painted over anyway. A quad wholly under one
//      is skipped; a big one partly under big covers is cut, and only its
//      parts outside them are drawn (each cut a pixel short of the cover's
//      edge, so the cover overlaps it: no seam);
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

class DrawLog;
class Texture;

// What the renderer did since beginFrame(): the numbers the statistics
// display shows and the benchmarks report.
struct RenderStats {
    int drawCalls = 0;
    int quads = 0;    // asked for
    int culled = 0;   // wholly off screen, or wholly transparent
    int covered = 0;  // wholly under a cover drawn later
    int cut = 0;      // partly under covers: only the rest drawn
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
    // Every frame's quads also go to the log (null: none, the default; the
    // caller keeps it alive while set).
    void setDrawLog(DrawLog* log) { drawLog_ = log; }
    // Off: every quad is drawn whole, covered or not (to compare).
    void setSkipsCovered(bool skips) { skipsCovered_ = skips; }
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
        // The part that hides what lies under it, in the quad's own
        // coordinates (s along corners 0 to 1, t along 0 to 3, 0..1 each);
        // none when s1 <= s0.
        float s0, t0, s1, t1;
        int firstPart, parts;  // parts_ drawn instead of the whole quad (parts 0: whole)
    };
    // A cover: what a quad drawn later hides, whole (for skipping a quad
    // under it) and a pixel short of its edges (for cutting one).
    struct Cover {
        QuadCorners whole, cut;
        Rect bounds;  // of `cut`
        bool cuts;    // big enough to cut by (else it only hides quads wholly under it)
    };

    // opaquePixels: every pixel of what the quad shows is opaque; inside:
    // the rectangle of texture coordinates whose pixels are (none when empty).
    void addQuad(Texture* texture, bool opaquePixels, const Affine& world, Size size, Color4B color, float u0,
                 float v0, float u1, float v1, const Rect& inside = Rect());
    void markCovered();
    bool coverOf(const QueuedQuad& quad, Cover& cover) const;
    void cutUnderCovers(QueuedQuad& quad);
    void appendToBatch(const QueuedQuad& quad);
    void appendTile(const QueuedQuad& quad, float s0, float t0, float s1, float t1);
    void appendPart(const QueuedQuad& quad, const Polygon& part);
    void pushVertex(const QueuedQuad& quad, Vec2 at);
    void sendBatch();
    void countPixels(const QueuedQuad& quad);
    void logQueue();

    SDL_Renderer* sdl_;
    Size design_;
    Rect viewArea_;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 viewOrigin_;  // the view's top-left corner on the output, in pixels
    DrawLog* drawLog_ = nullptr;
    bool softwareTiles_ = false;  // SDL's software renderer: big quads go as tiles
    // The frame's quads, and the batch: queued quads of one texture (or of
    // none: plain colour) and one opacity going out in one SDL_RenderGeometry
    // call. The vectors keep their capacity from frame to frame, so steady
    // drawing allocates nothing.
    std::vector<QueuedQuad> queue_;
    std::vector<Cover> covers_;
    std::vector<Polygon> parts_, cutting_, cutNext_;
    bool skipsCovered_ = true;
    Texture* batchTexture_ = nullptr;
    bool batchOpaque_ = false;
    int batchQuads_ = 0;
    std::vector<float> xy_;
    std::vector<Color4B> colors_;  // laid out as SDL_Color
    std::vector<float> uv_;
    std::vector<int> indices_;     // triangles of the batch's vertices
    int batchVertices_ = 0;
    std::vector<uint8_t> output_;  // scratch for reads at output size
    RenderStats stats_;
};

}  // namespace engine
