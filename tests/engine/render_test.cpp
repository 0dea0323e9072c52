// The renderer (exact fit per axis, y up, batching, tint, mirroring, tree
// order), the texture cache and text pictures. Drawn with SDL's software
// renderer on small surfaces: the pixels are the same maths as on GL. What
// only SDL's GL renderers get wrong is drawn on GL (offscreen).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/files/file_utils.h"
#include "engine/render/draw_warmup.h"
#include "engine/render/font_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_read_ring.h"
#include "engine/render/texture_cache.h"
#include "engine/context/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/picture_files.h"

using namespace engine;
using testing_pictures::LogCapture;
using testing_pictures::TempFolder;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255);

Affine translation(float x, float y) {
    Affine t;
    t.tx = x, t.ty = y;
    return t;
}

// A software renderer drawing into a surface of the given output size.
class SurfaceTarget {
public:
    SurfaceTarget(int w, int h, Size design)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          sdl_(SDL_CreateSoftwareRenderer(surface_)),
          renderer(std::make_unique<Renderer>(sdl_, design)) {}
    ~SurfaceTarget() {
        renderer.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    // An output pixel, rows from the top.
    Color4B outputPixel(int x, int y) {
        std::vector<uint8_t> one(4);
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, one.data(), 4);
        return Color4B(one[0], one[1], one[2], 255);
    }
    // A pixel of the design-sized read, at a design point (y up).
    Color4B designPixel(Vec2 p) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!renderer->readPixels(rgba, w, h)) return {};
        int x = int(p.x), y = h - 1 - int(p.y);
        const uint8_t* q = &rgba[(size_t(y) * w + x) * 4];
        return Color4B(q[0], q[1], q[2], q[3]);
    }

    SDL_Renderer* sdl() { return sdl_; }

private:
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;

public:
    std::unique_ptr<Renderer> renderer;
};

struct FitCase {
    int outputW, outputH;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.outputW << "x" << c.outputH; }

class ExactFitTest : public ::testing::TestWithParam<FitCase> {
protected:
    Engine engine_;  // this test's own context
};

// A quad at design (100, 200) sized 200 x 100 lands at the same fractions of
// the output on each axis, whatever the output's aspect ratio.
TEST_P(ExactFitTest, AQuadMapsPerAxis) {
    FitCase c = GetParam();
    SurfaceTarget target(c.outputW, c.outputH, Size(640, 1136));
    target.renderer->beginFrame();
    target.renderer->drawColorQuad(translation(100, 200), Size(200, 100), kRed);
    target.renderer->flush();

    float sx = c.outputW / 640.0f, sy = c.outputH / 1136.0f;
    auto out = [&](float dx, float dy) { return target.outputPixel(int(dx * sx), int((1136 - dy) * sy)); };
    EXPECT_EQ(out(200, 250), kRed);        // the middle
    EXPECT_EQ(out(102, 202), kRed);        // just inside the bottom-left corner
    EXPECT_EQ(out(298, 298), kRed);        // just inside the top-right corner
    EXPECT_EQ(out(96, 250), kBlack);       // left of it
    EXPECT_EQ(out(304, 250), kBlack);      // right of it
    EXPECT_EQ(out(200, 196), kBlack);      // below it (y up)
    EXPECT_EQ(out(200, 304), kBlack);      // above it

    // The design-sized read sees the quad where the design put it.
    EXPECT_EQ(target.designPixel(Vec2(200, 250)), kRed);
    EXPECT_EQ(target.designPixel(Vec2(200, 320)), kBlack);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(target.renderer->readPixels(rgba, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 1136);
    EXPECT_EQ(rgba.size(), size_t(640 * 1136 * 4));
}

INSTANTIATE_TEST_SUITE_P(Outputs, ExactFitTest,
                         ::testing::Values(FitCase{640, 1136}, FitCase{320, 568}, FitCase{1280, 1136}));

// A view placed on part of the output (a portrait view in a landscape
// window): the design fills it by exact fit, nothing reaches the rest of
// the output (the street reaches past the design's edges), and the read
// is of the view alone.
TEST(ViewAreaTest, APlacedViewIsDrawnAndReadThereOnly) {
    Engine engine;
    SurfaceTarget target(32, 16, Size(8, 16));
    Renderer& r = *target.renderer;
    r.setViewArea(Rect(12, 0, 8, 16));
    EXPECT_EQ(r.viewArea(), Rect(12, 0, 8, 16));
    r.beginFrame();
    r.drawColorQuad(Affine::identity(), Size(8, 16), kRed);
    r.drawColorQuad(translation(-8, 0), Size(24, 4), kGreen);  // far beyond both sides, at the bottom
    r.flush();
    for (int x : {0, 11, 20, 31}) EXPECT_EQ(target.outputPixel(x, 2), kBlack) << x;
    for (int x : {0, 11, 20, 31}) EXPECT_EQ(target.outputPixel(x, 14), kBlack) << x;
    EXPECT_EQ(target.outputPixel(12, 2), kRed);
    EXPECT_EQ(target.outputPixel(19, 2), kRed);
    EXPECT_EQ(target.outputPixel(15, 14), kGreen);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(r.readPixels(rgba, w, h));
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 16);
    EXPECT_EQ(Color4B(rgba[0], rgba[1], rgba[2], rgba[3]), kRed) << "the view's top-left";
    const size_t bottomRight = (size_t(15) * 8 + 7) * 4;
    EXPECT_EQ(Color4B(rgba[bottomRight], rgba[bottomRight + 1], rgba[bottomRight + 2], 255), kGreen);

    r.setViewArea(Rect());  // the whole output again
    EXPECT_EQ(r.viewArea(), Rect(0, 0, 32, 16));
    r.setViewArea(Rect(28, 0, 8, 16));  // reaching out of the output: cut to it
    EXPECT_EQ(r.viewArea(), Rect(28, 0, 4, 16));
}

class PictureTest : public ::testing::Test {
protected:
    Engine engine_;  // this test's own context; its scenes go with it
    void SetUp() override {
        FileUtils::get().setAssetsPath(folder.dir());
        ASSERT_TRUE(testing_pictures::writePicture(folder.path("quarters.png"), 8, 8, {kRed, kGreen, kBlue, kWhite}));
        ASSERT_TRUE(testing_pictures::writeSolidPicture(folder.path("white.png"), 4, 4, kWhite));
    }
    void TearDown() override { TextureCache::get().removeAllTextures(); }
    TempFolder folder{"lanehop-render"};
};

// Mirroring swaps the picture's columns or rows; the picture's top row is at
// the top of the screen (y up in design, rows down in the file).
TEST_F(PictureTest, PicturesKeepTheirOrientationAndMirror) {
    const struct {
        bool flipX, flipY;
        Color4B topLeft, bottomRight;
    } cases[] = {
        {false, false, kRed, kWhite},
        {true, false, kGreen, kBlue},
        {false, true, kBlue, kGreen},
        {true, true, kWhite, kRed},
    };
    Texture* texture = TextureCache::get().addImage("quarters.png");
    ASSERT_FALSE(texture->isPlaceholder());
    for (const auto& c : cases) {
        SurfaceTarget target(64, 64, Size(64, 64));
        target.renderer->beginFrame();
        target.renderer->drawTexturedQuad(texture, Rect(0, 0, 8, 8), c.flipX, c.flipY, Affine::identity(),
                                          Size(64, 64), kWhite);
        target.renderer->flush();
        EXPECT_EQ(target.outputPixel(8, 8), c.topLeft) << c.flipX << c.flipY;
        EXPECT_EQ(target.outputPixel(56, 56), c.bottomRight) << c.flipX << c.flipY;
    }
}

TEST_F(PictureTest, ATextureRectangleShowsThatPartOnly) {
    Texture* texture = TextureCache::get().addImage("quarters.png");
    SurfaceTarget target(32, 32, Size(32, 32));
    target.renderer->beginFrame();
    // The top-right quarter of the file: green.
    target.renderer->drawTexturedQuad(texture, Rect(4, 0, 4, 4), false, false, Affine::identity(), Size(32, 32),
                                      kWhite);
    target.renderer->flush();
    for (auto [x, y] : {std::pair{2, 2}, {29, 2}, {2, 29}, {29, 29}, {16, 16}}) EXPECT_EQ(target.outputPixel(x, y), kGreen);
}

TEST_F(PictureTest, TintAndOpacityModulateThePicture) {
    Texture* texture = TextureCache::get().addImage("white.png");
    SurfaceTarget target(16, 16, Size(16, 16));
    target.renderer->beginFrame();
    target.renderer->drawTexturedQuad(texture, Rect(0, 0, 4, 4), false, false, Affine::identity(), Size(16, 16),
                                      Color4B(255, 128, 0, 128));
    target.renderer->flush();
    Color4B c = target.outputPixel(8, 8);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.g, 64, 2);
    EXPECT_EQ(c.b, 0);
}

// Side by side, so that none covers another.
TEST_F(PictureTest, QuadsOfOneTextureInARowGoOutInOneCall) {
    Texture* a = TextureCache::get().addImage("quarters.png");
    Texture* b = TextureCache::get().addImage("white.png");
    const struct {
        std::vector<Texture*> quads;  // null: a colour quad
        int calls;
    } cases[] = {
        {{a, a, a}, 1},
        {{a, a, b, b, a}, 3},
        {{nullptr, nullptr, a, nullptr}, 3},
        {{}, 0},
    };
    for (const auto& c : cases) {
        SurfaceTarget target(32, 32, Size(32, 32));
        target.renderer->beginFrame();
        float x = 0;
        for (Texture* t : c.quads) {
            if (t) target.renderer->drawTexturedQuad(t, Rect(0, 0, 4, 4), false, false, translation(x, 0), Size(4, 4), kWhite);
            else target.renderer->drawColorQuad(translation(x, 0), Size(4, 4), kRed);
            x += 4;
        }
        target.renderer->flush();
        EXPECT_EQ(target.renderer->drawCallsLastFrame(), c.calls) << c.quads.size() << " quads";
        EXPECT_EQ(target.renderer->stats().drawn(), int(c.quads.size()));
    }
}

// Rotates by `degrees` (counter-clockwise in design space) about the origin, then moves.
Affine turned(float degrees, float x, float y) {
    float r = degrees * 3.14159265f / 180;
    Affine t;
    t.a = std::cos(r), t.b = std::sin(r), t.c = -std::sin(r), t.d = std::cos(r);
    t.tx = x, t.ty = y;
    return t;
}

// What is off screen or fully transparent is not drawn; what lies wholly
// inside an opaque quad drawn later is skipped; the rest is counted by the
// pixels it covers on screen, blended or not.
TEST_F(PictureTest, TheFramePassCullsSkipsCoveredQuadsAndCountsPixels) {
    Texture* opaque = TextureCache::get().addImage("white.png");
    ASSERT_TRUE(opaque->isOpaque());
    const Color4B half(255, 255, 255, 128);
    struct Quad {
        bool textured;
        Affine at;
        Size size;
        Color4B color;
    };
    const struct {
        const char* what;
        std::vector<Quad> quads;
        int culled, covered;
        double blended, opaque;  // output pixels (the output is 32 x 32 for a 16 x 16 design)
    } cases[] = {
        {"off every side", {{true, translation(-8, 0), Size(8, 8), kWhite}, {true, translation(16, 0), Size(8, 8), kWhite},
                            {false, translation(0, -8), Size(8, 8), kRed}, {false, translation(0, 16), Size(8, 8), kRed}},
         4, 0, 0, 0},
        {"half on screen", {{false, translation(-4, 0), Size(8, 8), half}}, 0, 0, 4 * 8 * 4, 0},
        {"fully transparent", {{false, translation(0, 0), Size(8, 8), Color4B(255, 0, 0, 0)}}, 1, 0, 0, 0},
        {"under a later opaque picture", {{false, translation(2, 2), Size(4, 4), kRed},
                                          {true, translation(0, 0), Size(8, 8), kWhite}},
         0, 1, 0, 8 * 8 * 4},
        {"under a later opaque colour, turned",
         {{true, turned(45, 8, 6), Size(2, 2), half}, {false, turned(45, 8, 0), Size(8, 8), kRed}}, 0, 1, 0, 8 * 8 * 4},
        {"sticking out of the later one", {{false, translation(4, 4), Size(8, 8), half},
                                           {true, translation(0, 0), Size(8, 8), kWhite}},
         0, 0, 8 * 8 * 4, 8 * 8 * 4},
        {"over the opaque one", {{true, translation(0, 0), Size(8, 8), kWhite},
                                 {false, translation(2, 2), Size(4, 4), half}},
         0, 0, 4 * 4 * 4, 8 * 8 * 4},
        {"under a translucent one", {{false, translation(2, 2), Size(4, 4), kRed},
                                     {true, translation(0, 0), Size(8, 8), half}},
         0, 0, 8 * 8 * 4, 4 * 4 * 4},
    };
    for (const auto& c : cases) {
        SurfaceTarget target(32, 32, Size(16, 16));
        Renderer& r = *target.renderer;
        r.beginFrame();
        for (const Quad& q : c.quads) {
            if (q.textured) r.drawTexturedQuad(opaque, Rect(0, 0, 4, 4), false, false, q.at, q.size, q.color);
            else r.drawColorQuad(q.at, q.size, q.color);
        }
        r.flush();
        const RenderStats& s = r.stats();
        EXPECT_EQ(s.quads, int(c.quads.size())) << c.what;
        EXPECT_EQ(s.culled, c.culled) << c.what;
        EXPECT_EQ(s.covered, c.covered) << c.what;
        EXPECT_NEAR(s.pixelsBlended, c.blended, 0.5) << c.what;
        EXPECT_NEAR(s.pixelsOpaque, c.opaque, 0.5) << c.what;
        EXPECT_DOUBLE_EQ(s.screenPixels, 32 * 32) << c.what;
    }
}

// A frame's many covers (a ride has dozens: houses, the street, the
// buttons) leave room for those of its first quads: the sky picture still
// hides the colour under it.
TEST_F(PictureTest, TheFirstQuadsCoversCountUnderManyOthers) {
    Texture* white = TextureCache::get().addImage("white.png");
    SurfaceTarget target(64, 64, Size(64, 64));
    Renderer& r = *target.renderer;
    r.beginFrame();
    r.drawColorQuad(Affine::identity(), Size(64, 64), kBlue);
    r.drawTexturedQuad(white, Rect(0, 0, 4, 4), false, false, Affine::identity(), Size(64, 64), kWhite);
    for (int i = 0; i < 40; ++i) r.drawColorQuad(translation(float(i % 8) * 8, float(i / 8) * 8), Size(6, 6), kRed);
    r.flush();
    EXPECT_EQ(r.stats().covered, 1);
    EXPECT_EQ(target.outputPixel(63, 0), kWhite);
}

// Skipping a covered quad changes no pixel: a red square under a white one
// and a translucent one over it look as they did.
TEST_F(PictureTest, SkippingCoveredQuadsLeavesThePictureAsItWas) {
    Texture* white = TextureCache::get().addImage("white.png");
    SurfaceTarget target(16, 16, Size(16, 16));
    Renderer& r = *target.renderer;
    r.beginFrame();
    r.drawColorQuad(translation(4, 4), Size(4, 4), kRed);
    r.drawTexturedQuad(white, Rect(0, 0, 4, 4), false, false, translation(0, 0), Size(12, 12), kWhite);
    r.drawColorQuad(translation(0, 0), Size(16, 16), Color4B(0, 0, 255, 128));
    r.flush();
    EXPECT_EQ(r.stats().covered, 1);
    Color4B inside = target.outputPixel(6, 9), outside = target.outputPixel(14, 1);
    EXPECT_NEAR(inside.r, 127, 2);
    EXPECT_NEAR(inside.g, 127, 2);
    EXPECT_NEAR(inside.b, 255, 2);
    EXPECT_NEAR(outside.r, 0, 2);
    EXPECT_NEAR(outside.b, 128, 2);
}

// A picture from a file keeps one copy: once uploaded its decoded pixels
// go; a second renderer reads the file again. A label cannot, so it keeps them.
TEST_F(PictureTest, AnUploadedPictureLetsGoOfItsPixelsAndReadsThemAgainIfNeeded) {
    Texture* texture = TextureCache::get().addImage("quarters.png");
    ASSERT_TRUE(texture->holdsPixels());
    for (int renderer = 0; renderer < 2; ++renderer) {
        SurfaceTarget target(8, 8, Size(8, 8));
        target.renderer->beginFrame();
        target.renderer->drawTexturedQuad(texture, Rect(0, 0, 8, 8), false, false, Affine::identity(), Size(8, 8),
                                          kWhite);
        target.renderer->flush();
        EXPECT_FALSE(texture->holdsPixels()) << "renderer " << renderer;
        EXPECT_EQ(target.outputPixel(1, 1), kRed) << "renderer " << renderer;
        EXPECT_EQ(target.outputPixel(6, 6), kWhite) << "renderer " << renderer;
    }
    RefPtr<Texture> text(Texture::createWithSurface(renderText("12", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20), "label"));
    SurfaceTarget target(8, 8, Size(8, 8));
    ASSERT_NE(text->textureFor(target.sdl()), nullptr);
    EXPECT_TRUE(text->holdsPixels());
    closeFonts();
}

// Sent ahead, a picture from a file hands its decoded copy to whoever frees
// it, once; a label, which cannot read its pixels again, keeps them.
TEST_F(PictureTest, AnUploadHandsOverThePixelsOfAPictureFromAFileOnly) {
    SurfaceTarget target(8, 8, Size(8, 8));
    Texture* picture = TextureCache::get().addImage("quarters.png");
    SDL_Surface* handed = picture->upload(target.sdl());
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->w, 8);
    EXPECT_EQ(handed->h, 8);
    SDL_FreeSurface(handed);
    EXPECT_FALSE(picture->holdsPixels());
    EXPECT_EQ(picture->upload(target.sdl()), nullptr) << "already on this renderer's GPU";
    EXPECT_NE(picture->textureFor(target.sdl()), nullptr);

    RefPtr<Texture> text(Texture::createWithSurface(renderText("7", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20), "label"));
    EXPECT_EQ(text->upload(target.sdl()), nullptr);
    EXPECT_TRUE(text->holdsPixels());
    EXPECT_NE(text->textureFor(target.sdl()), nullptr);
    closeFonts();
}

// A package with an atlas: a page of two pictures, its index (with a line
// that is not an entry), and a picture of its own.
class AtlasTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        const Color4B translucent(0, 255, 0, 128);
        ASSERT_TRUE(testing_pictures::writePicture(folder.path("page.png"), 8, 4, {kRed, translucent, kRed, translucent}));
        std::ofstream(folder.path("atlases.txt")) << "# picture page x y width height\n"
                                                     "red.png page.png 0 0 4 4\n"
                                                     "green.png page.png 4 0 4 4\n"
                                                     "broken.png page.png 4 0\n"
                                                     "lost.png nowhere.png 0 0 4 4\n";
        ASSERT_TRUE(testing_pictures::writeSolidPicture(folder.path("lost.png"), 2, 2, kBlue));
    }
};

TEST_F(AtlasTest, IndexedPicturesComeFromTheirPageAndDrawInOneCall) {
    LogCapture log;
    Texture* red = TextureCache::get().addImage("red.png");
    Texture* green = TextureCache::get().addImage("green.png");
    Texture* own = TextureCache::get().addImage("white.png");
    Texture* lost = TextureCache::get().addImage("lost.png");  // its page is missing: its own file
    ASSERT_NE(red->atlasPage(), nullptr);
    EXPECT_EQ(red->atlasPage(), green->atlasPage());
    EXPECT_EQ(green->atlasOrigin(), Vec2(4, 0));
    EXPECT_EQ(red->getContentSize(), Size(4, 4));
    EXPECT_TRUE(red->isOpaque());
    EXPECT_FALSE(green->isOpaque());
    EXPECT_TRUE(red->isSmooth());
    EXPECT_EQ(own->atlasPage(), nullptr);
    EXPECT_EQ(lost->atlasPage(), nullptr);
    EXPECT_EQ(lost->getContentSize(), Size(2, 2));
    EXPECT_EQ(log.lines().size(), 1u) << "one line for the index's bad line";
    EXPECT_EQ(log.count(LogId::AtlasLinesLeftOut), 1);

    SurfaceTarget target(16, 8, Size(16, 8));
    Renderer& r = *target.renderer;
    r.beginFrame();
    r.drawTexturedQuad(green, Rect(0, 0, 4, 4), false, false, translation(0, 0), Size(8, 8), kWhite);
    r.drawTexturedQuad(green, Rect(2, 0, 2, 4), false, false, translation(8, 0), Size(8, 8), kWhite);
    r.flush();
    EXPECT_EQ(r.drawCallsLastFrame(), 1);
    Color4B left = target.outputPixel(2, 4), right = target.outputPixel(14, 4);
    EXPECT_EQ(left.r, 0);
    EXPECT_NEAR(left.g, 128, 2);
    EXPECT_EQ(right.r, 0) << "a rectangle of a picture stays inside the picture";
    r.beginFrame();
    r.drawTexturedQuad(red, Rect(0, 0, 4, 4), false, false, translation(0, 0), Size(8, 8), kWhite);
    r.flush();
    EXPECT_EQ(target.outputPixel(4, 4), kRed);
}

// Decoded ahead, on worker threads: meanwhile a picture comes from its own
// file; once its page is ready the page's picture takes its place.
TEST_F(AtlasTest, PagesDecodedAheadTakeOverFromThePicturesOwnFiles) {
    ASSERT_TRUE(testing_pictures::writeSolidPicture(folder.path("green.png"), 4, 4, kGreen));
    TextureCache::get().decodeAtlasPagesAhead();
    Texture* first = TextureCache::get().addImage("green.png");
    EXPECT_EQ(first->getContentSize(), Size(4, 4));
    Texture* later = first;
    for (int i = 0; i < 2000 && !later->atlasPage(); ++i) {
        SDL_Delay(1);
        later = TextureCache::get().addImage("green.png");
    }
    ASSERT_NE(later->atlasPage(), nullptr) << "the page never took over";
    EXPECT_EQ(later->atlasOrigin(), Vec2(4, 0));
    EXPECT_EQ(TextureCache::get().addImage("red.png")->atlasPage(), later->atlasPage());
}

// A package that keeps its pictures only on the pages (the browser's): a
// picture asked for while its page still decodes waits for the page.
TEST_F(AtlasTest, APictureWithoutAFileOfItsOwnWaitsForItsPageDecodingAhead) {
    TextureCache& cache = TextureCache::get();
    cache.decodeAtlasPagesAhead();
    Texture* green = cache.addImage("green.png");  // no green.png beside the page
    ASSERT_NE(green->atlasPage(), nullptr);
    EXPECT_FALSE(green->isPlaceholder());
    EXPECT_EQ(green->atlasOrigin(), Vec2(4, 0));
    EXPECT_EQ(cache.addImage("red.png")->atlasPage(), green->atlasPage());
}

// Waited for, the pages are there at once: no picture on them is read from
// its own file first; sent ahead, each page lets go of its decoded pixels
// and draws as it would have at its first draw.
TEST_F(AtlasTest, WaitingForThePagesAndSendingThemAheadLeavesNothingForTheFirstDraw) {
    ASSERT_TRUE(testing_pictures::writeSolidPicture(folder.path("green.png"), 4, 4, kBlue));
    TextureCache& cache = TextureCache::get();
    cache.decodeAtlasPagesAhead();
    cache.finishDecodingAhead();
    Texture* green = cache.addImage("green.png");
    ASSERT_NE(green->atlasPage(), nullptr) << "the picture's own file was read instead of its page";
    Texture* page = green->atlasPage();
    EXPECT_TRUE(page->holdsPixels());
    EXPECT_FALSE(green->isOpaque());
    EXPECT_TRUE(cache.addImage("red.png")->isOpaque());

    SurfaceTarget target(16, 8, Size(16, 8));
    cache.uploadPages(target.sdl());
    EXPECT_FALSE(page->holdsPixels()) << "the page is on the GPU and reads its file again if need be";
    Renderer& r = *target.renderer;
    r.beginFrame();
    r.drawTexturedQuad(cache.addImage("red.png"), Rect(0, 0, 4, 4), false, false, translation(0, 0), Size(8, 8), kWhite);
    r.drawTexturedQuad(green, Rect(0, 0, 4, 4), false, false, translation(8, 0), Size(8, 8), kWhite);
    r.flush();
    EXPECT_EQ(r.drawCallsLastFrame(), 2) << "one opaque and one blended batch of the page";
    EXPECT_EQ(target.outputPixel(4, 4), kRed);
    Color4B right = target.outputPixel(12, 4);
    EXPECT_EQ(right.r, 0);
    EXPECT_NEAR(right.g, 128, 2);
    EXPECT_EQ(right.b, 0) << "the page's picture, not the blue file of the same name";
}

// The warm-up's draws leave nothing behind: the screen is black again and
// the renderer's next frame draws, blends and tints as ever.
TEST_F(PictureTest, TheDrawWarmUpLeavesABlackScreenAndTheRendererAsItWas) {
    SurfaceTarget target(8, 8, Size(8, 8));
    Renderer& r = *target.renderer;
    r.beginFrame();
    r.drawColorQuad(Affine::identity(), Size(8, 8), kRed);
    r.flush();
    warmUpDrawing(target.sdl());
    for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {7, 0}, {4, 4}, {7, 7}})
        EXPECT_EQ(target.outputPixel(x, y), kBlack) << x << ", " << y;

    Texture* quarters = TextureCache::get().addImage("quarters.png");
    r.beginFrame();
    r.drawTexturedQuad(quarters, Rect(0, 0, 8, 8), false, false, Affine::identity(), Size(8, 8), kWhite);
    r.drawColorQuad(Affine::identity(), Size(4, 8), Color4B(0, 0, 255, 128));
    r.flush();
    Color4B dimmed = target.outputPixel(1, 1);  // red under half blue
    EXPECT_NEAR(dimmed.r, 127, 2);
    EXPECT_NEAR(dimmed.b, 128, 2);
    EXPECT_EQ(target.outputPixel(6, 1), kGreen);
    EXPECT_EQ(target.outputPixel(6, 6), kWhite);
}

// SDL's accelerated renderer in a hidden window (offscreen in the tests);
// no renderer when this machine has no GL for it.
class GLTarget {
public:
    GLTarget(int w, int h) {
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        videoStarted_ = true;
        window_ = SDL_CreateWindow("gl target", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (window_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info;
        if (sdl_ && (SDL_GetRendererInfo(sdl_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)) {
            SDL_DestroyRenderer(sdl_);
            sdl_ = nullptr;
        }
        if (sdl_) renderer = std::make_unique<Renderer>(sdl_, Size(float(w), float(h)));
    }
    ~GLTarget() {
        renderer.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A pixel of the design-sized read, rows from the top.
    Color4B pixel(int x, int y) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!renderer->readPixels(rgba, w, h)) return {};
        const uint8_t* q = &rgba[(size_t(y) * w + x) * 4];
        return Color4B(q[0], q[1], q[2], q[3]);
    }
    std::unique_ptr<Renderer> renderer;

private:
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};

// A text picture: clear pixels of the text's colour (as SDL_ttf makes
// them), one opaque pixel of it in a corner.
Texture* clearBlueText() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 0));
    SDL_Rect corner{0, 0, 1, 1};
    SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    return Texture::createWithSurface(s, "label:test");
}

// The ride's sky drawn from the coin counter's text: a text's sampling
// changed between frames (as a counter fitted to its room asks, every frame)
// while the page drawn last stays the first drawn in the next frame. The
// next frame is the same picture, whatever was asked in between.
TEST_F(PictureTest, ChangingATexturesSamplingBetweenFramesLeavesTheNextFrameAsItWas) {
    GLTarget target(16, 16);
    if (!target.renderer) GTEST_SKIP() << "no GL renderer here";
    Texture* page = TextureCache::get().addImage("white.png");  // opaque: drawn without blending
    RefPtr<Texture> text(clearBlueText());
    Renderer& r = *target.renderer;
    auto drawFrame = [&] {
        r.beginFrame();
        r.drawTexturedQuad(page, Rect(0, 0, 4, 4), false, false, Affine::identity(), Size(16, 16), kWhite);
        r.drawTexturedQuad(text.get(), Rect(0, 0, 4, 4), false, false, translation(0, 12), Size(4, 4), kWhite);
        r.drawTexturedQuad(page, Rect(0, 0, 4, 4), false, false, translation(12, 0), Size(4, 4), kRed);
    };
    for (bool smooth : {true, false, true}) {
        SCOPED_TRACE(smooth ? "made smooth" : "made crisp");
        drawFrame();
        r.flush();
        ASSERT_EQ(target.pixel(8, 8), kWhite);
        text->setSmooth(smooth);
        text->setSmooth(smooth);  // asked again: nothing changes
        drawFrame();
        r.flush();
        EXPECT_EQ(target.pixel(8, 8), kWhite) << "the page, not the text";
        EXPECT_EQ(target.pixel(14, 14), kRed);
        EXPECT_EQ(target.pixel(0, 0), Color4B(0, 0, 255, 255)) << "the text's own pixel";
    }
}

// An RGBA32 picture: every pixel `inside` the colour of its place (red
// across, green down), opaque; the rest clear.
SDL_Surface* framedPicture(int w, int h, const SDL_Rect& inside) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = x >= inside.x && x < inside.x + inside.w && y >= inside.y && y < inside.y + inside.h;
            uint8_t* q = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4;
            q[0] = uint8_t(x * 255 / w), q[1] = uint8_t(y * 255 / h), q[2] = 128, q[3] = in ? 255 : 0;
        }
    return s;
}

// A picture's opacity: wholly opaque, or the largest rectangle of opaque
// pixels in it, in whole blocks of 4 x 4, when both its sides are 32 pixels
// or more.
TEST(OpacityTest, APictureKnowsItsLargestOpaqueRectangle) {
    const struct {
        const char* what;
        int w, h;
        std::vector<SDL_Rect> opaque;  // filled in turn
        bool whole;
        Rect inside;
    } cases[] = {
        {"wholly opaque", 40, 40, {{0, 0, 40, 40}}, true, Rect(0, 0, 40, 40)},
        {"a clear frame round it, in whole blocks", 64, 48, {{4, 6, 50, 40}}, false, Rect(4, 8, 48, 36)},
        {"a cross: its wider bar", 100, 100, {{0, 40, 100, 36}, {40, 0, 34, 100}}, false, Rect(0, 40, 100, 36)},
        {"an L: the bigger rectangle", 80, 80, {{0, 0, 36, 80}, {0, 40, 80, 40}}, false, Rect(0, 40, 80, 40)},
        {"too thin to count", 100, 100, {{10, 10, 80, 31}}, false, Rect()},
        {"wholly clear", 64, 64, {}, false, Rect()},
    };
    for (const auto& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 0));
        for (const SDL_Rect& r : c.opaque) SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 10, 20, 30, 255));
        // The rectangle asked about lies anywhere on the surface (a page).
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, c.w + 8, c.h + 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 0, 0, 0, 255));
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_Rect at{8, 8, c.w, c.h};
        SDL_BlitSurface(s, nullptr, page, &at);
        const Texture::Opacity found = Texture::findOpacity(page, Rect(8, 8, float(c.w), float(c.h)));
        EXPECT_EQ(found.whole, c.whole) << c.what;
        EXPECT_EQ(found.inside, c.inside) << c.what;
        SDL_FreeSurface(s);
        SDL_FreeSurface(page);
    }
}

// Quads partly under covers drawn later are cut to what shows of them: a
// smooth background under a turned opaque street and an untinted picture
// whose middle is opaque (a tinted one hides nothing). The frame is the
// same picture as when every quad is drawn whole, fewer pixels drawn (and
// no part lost: SDL draws nothing of a call with a texture corner a hair
// outside 0..1).
TEST_F(PictureTest, CuttingWhatCoversHideLeavesThePictureAsItWas) {
    constexpr int kSide = 256;
    GLTarget target(kSide, kSide);
    if (!target.renderer) GTEST_SKIP() << "no GL renderer here";
    RefPtr<Texture> sky(Texture::createWithSurface(framedPicture(64, 64, {0, 0, 64, 64}), "sky"));
    sky->setSmooth(true);
    // A page: the framed picture at its top-left, the rest clear.
    SDL_Surface* pixels = framedPicture(128, 128, {6, 5, 52, 50});
    RefPtr<Texture> page(Texture::createWithSurface(pixels, "page"));
    page->setSmooth(true);
    // The opaque rectangle as a page's decoding thread finds it; without
    // that look a picture knows only whether it is wholly opaque.
    const Rect picture(0, 0, 64, 64);
    RefPtr<Texture> house(Texture::createRegion(page.get(), picture, "house", Texture::findOpacity(pixels, picture)));
    ASSERT_FALSE(house->isOpaque());
    ASSERT_EQ(house->opaqueInside(), Rect(8, 8, 48, 44));
    EXPECT_EQ(RefPtr<Texture>(Texture::createRegion(page.get(), picture, "unlooked"))->opaqueInside(), Rect());
    Renderer& r = *target.renderer;
    float skyTurn = 3;
    auto frame = [&](bool skips, std::vector<uint8_t>& pixels) {
        r.setSkipsCovered(skips);
        r.beginFrame();
        r.drawTexturedQuad(sky.get(), Rect(0, 0, 64, 64), false, false, turned(skyTurn, -7.3f, -9.1f), Size(275, 275),
                           kWhite);
        r.drawColorQuad(turned(20, 0, 100), Size(400, 60), Color4B(90, 90, 110, 255));
        r.drawTexturedQuad(house.get(), Rect(0, 0, 64, 64), false, false, turned(-12, 30, 110), Size(150, 140), kWhite);
        r.drawTexturedQuad(house.get(), Rect(0, 0, 64, 64), true, false, turned(8, 150, 20), Size(100, 100),
                           Color4B(255, 255, 255, 200));
        r.flush();
        int w = 0, h = 0;
        ASSERT_TRUE(r.readPixels(pixels, w, h));
        ASSERT_EQ(w, kSide);
    };
    // Turned a little, each way: corners cut on the sky's edges come out a
    // hair off them.
    for (float turn : {3.0f, 7.0f, 13.0f, 23.0f, -5.0f}) {
        SCOPED_TRACE(turn);
        skyTurn = turn;
        std::vector<uint8_t> whole, cut;
        frame(false, whole);
        const RenderStats all = r.stats();
        frame(true, cut);
        const RenderStats less = r.stats();
        EXPECT_EQ(all.cut, 0);
        EXPECT_GE(less.cut, 2) << "the sky and the street under the house";
        EXPECT_LT(less.pixelsOpaque + less.pixelsBlended, 0.8 * (all.pixelsOpaque + all.pixelsBlended));
        double squares = 0;
        int differ = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            const int d = int(whole[i]) - int(cut[i]);
            squares += d * d;
            differ += d != 0;
        }
        const double psnr = squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(whole.size()) / squares);
        EXPECT_GE(psnr, 50) << differ << " channels differ";
    }
}

// A package baked finer says so in its pixels_per_point.txt: each picture
// keeps its size in points (the rectangles asked for are in points too),
// and text is drawn with that many more pixels at the size it has at one
// pixel a point. A scale that does not read is one line, and pictures at 1.
TEST_F(PictureTest, APackageBakedFinerKeepsPicturesAndTextAtTheirSizesInPoints) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    RefPtr<Label> plain(Label::createWithTTF("Coins 12", font, 30));  // this package: one pixel a point
    ASSERT_NE(plain->getTexture(), nullptr);
    const Size plainText = plain->getContentSize();
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), int(plainText.width));

    TempFolder fine("lanehop-render-fine");
    ASSERT_TRUE(testing_pictures::writePicture(fine.path("quarters.png"), 16, 16, {kRed, kGreen, kBlue, kWhite}));
    std::ofstream(fine.path("pixels_per_point.txt")) << "2\n";
    FileUtils::get().setAssetsPath(fine.dir());
    EXPECT_EQ(TextureCache::get().pixelsPerPoint(), 2.0f);
    Texture* texture = TextureCache::get().addImage("quarters.png");
    EXPECT_EQ(texture->getContentSize(), Size(8, 8)) << "16 pixels at 2 a point";
    EXPECT_EQ(texture->getPixelsWide(), 16);
    RefPtr<Sprite> sprite(Sprite::create("quarters.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    SurfaceTarget target(32, 32, Size(32, 32));
    target.renderer->beginFrame();
    // The top-right quarter, in points: green.
    target.renderer->drawTexturedQuad(texture, Rect(4, 0, 4, 4), false, false, Affine::identity(), Size(32, 32),
                                      kWhite);
    target.renderer->flush();
    for (auto [x, y] : {std::pair{2, 2}, {29, 2}, {2, 29}, {29, 29}}) EXPECT_EQ(target.outputPixel(x, y), kGreen);

    RefPtr<Label> sharp(Label::createWithTTF("Coins 12", font, 30));
    ASSERT_NE(sharp->getTexture(), nullptr);
    EXPECT_EQ(sharp->getContentSize(), plainText) << "the text's size in points stays";
    EXPECT_GT(sharp->getTexture()->getPixelsWide(), int(plainText.width * 1.8f)) << "drawn with more pixels";

    LogCapture log;
    TempFolder odd("lanehop-render-odd");
    std::ofstream(odd.path("pixels_per_point.txt")) << "sharp\n";
    FileUtils::get().setAssetsPath(odd.dir());
    EXPECT_EQ(TextureCache::get().pixelsPerPoint(), 1.0f);
    EXPECT_EQ(log.count("pixels_per_point.txt"), 1);
    FileUtils::get().setAssetsPath(folder.dir());
    closeFonts();  // the labels' fonts stay open otherwise, which the leak check counts
}

// Reads that do not wait: each slot holds the frame drawn into it,
// whatever was drawn after it, top row first; a slot unmapped takes a new
// frame. Between the ring's frames the renderer draws on the screen as
// before. On GL the frames go into pictures of their own; the software
// renderer's are read at once.
TEST_F(PictureTest, ScreenReadsInARingHoldTheFrameDrawnIntoTheirSlot) {
    GLTarget gl(8, 6);
    SurfaceTarget software(8, 6, Size(8, 6));
    struct Case {
        const char* name;
        Renderer* renderer;
        std::function<Color4B(int, int)> screenPixel;
    } cases[] = {{"gl", gl.renderer.get(), [&](int x, int y) { return gl.pixel(x, y); }},
                 {"software", software.renderer.get(), [&](int x, int y) { return software.outputPixel(x, y); }}};
    const Color4B tops[] = {kRed, kGreen, kBlue}, bottoms[] = {kWhite, kRed, kGreen};
    for (const Case& c : cases) {
        if (!c.renderer) continue;
        SCOPED_TRACE(c.name);
        Renderer& r = *c.renderer;
        ScreenReadRing ring(3);
        auto drawFrame = [&](Color4B top, Color4B bottom) {
            r.beginFrame();
            r.drawColorQuad(Affine::identity(), Size(8, 3), bottom);  // y up: the lower half
            r.drawColorQuad(translation(0, 3), Size(8, 3), top);
            r.flush();
        };
        auto pixel = [](const ScreenReadRing::Pixels& p, int x, int y) {
            const uint8_t* q = p.top + p.stride * y + x * 4;
            return p.bgra ? Color4B(q[2], q[1], q[0], 255) : Color4B(q[0], q[1], q[2], 255);
        };
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 3; ++i) {
                ring.drawInto(r.sdl(), i);
                drawFrame(tops[(i + round) % 3], bottoms[(i + round) % 3]);
                ASSERT_TRUE(ring.startRead(r.sdl(), i, ScreenArea{0, 0, 8, 6}));
            }
            drawFrame(kBlack, kBlue);  // on the screen, before any read is taken
            EXPECT_EQ(c.screenPixel(3, 0), kBlack);
            EXPECT_EQ(c.screenPixel(7, 5), kBlue);
            for (int i = 0; i < 3; ++i) {
                ScreenReadRing::Pixels p;
                ASSERT_TRUE(ring.map(i, p));
                ASSERT_EQ(p.width, 8);
                ASSERT_EQ(p.height, 6);
                EXPECT_EQ(pixel(p, 3, 0), tops[(i + round) % 3]) << "slot " << i;
                EXPECT_EQ(pixel(p, 7, 5), bottoms[(i + round) % 3]) << "slot " << i;
            }
            for (int i = 0; i < 3; ++i) ring.unmap(i);
        }
        EXPECT_EQ(ring.deferred(), c.renderer == gl.renderer.get());
        ring.release();
    }
}

// Negative z under the parent, the rest over it; an invisible node hides its
// subtree; children move with their parent.
TEST(DrawTreeTest, ChildrenDrawAroundTheirParentByZOrder) {
    Engine engine;
    RefPtr<Scene> scene = Scene::create();
    LayerColor* parent = LayerColor::create(kRed, 100, 100);
    parent->setPosition(10, 10);
    scene->addChild(parent);
    LayerColor* under = LayerColor::create(kGreen, 50, 50);
    under->setPosition(25, 25);
    parent->addChild(under, -1);
    LayerColor* over = LayerColor::create(kBlue, 30, 30);
    over->setPosition(60, 60);
    parent->addChild(over, 1);
    LayerColor* hidden = LayerColor::create(kWhite, 20, 20);
    hidden->setVisible(false);
    hidden->setPosition(5, 5);
    parent->addChild(hidden, 2);
    LayerColor* underHidden = LayerColor::create(kGreen, 20, 20);
    hidden->addChild(underHidden);
    LayerColor* besideParent = LayerColor::create(kGreen, 10, 10);  // under nothing: shows at -1
    besideParent->setPosition(120, 10);
    parent->addChild(besideParent, -1);

    SurfaceTarget target(200, 200, Size(200, 200));
    target.renderer->beginFrame();
    drawTree(*target.renderer, scene.get());
    target.renderer->flush();
    EXPECT_EQ(target.designPixel(Vec2(60, 60)), kRed);     // the green child is under its parent
    EXPECT_EQ(target.designPixel(Vec2(85, 85)), kBlue);    // the blue one over it, at 10 + 60 + 15
    EXPECT_EQ(target.designPixel(Vec2(20, 20)), kRed);     // the hidden subtree is not drawn
    EXPECT_EQ(target.designPixel(Vec2(135, 25)), kGreen);  // world position 10 + 120 + 5
    EXPECT_EQ(target.designPixel(Vec2(150, 150)), kBlack);
}

TEST_F(PictureTest, ADroppedPictureIsReadAgainFromDisk) {
    Texture* first = TextureCache::get().addImage("white.png");
    RefPtr<Texture> kept = first;  // a sprite still showing it
    EXPECT_EQ(first->getPixelsWide(), 4);
    ASSERT_TRUE(testing_pictures::writeSolidPicture(folder.path("white.png"), 20, 30, kRed));
    EXPECT_EQ(TextureCache::get().addImage("white.png"), first);  // cached until dropped
    TextureCache::get().removeTextureForKey("white.png");
    Texture* second = TextureCache::get().addImage("white.png");
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getPixelsWide(), 20);
    EXPECT_EQ(second->getPixelsHigh(), 30);
    EXPECT_EQ(kept->getPixelsWide(), 4);  // the old copy lives on with its holder
    // A full path and the bare name are the same picture.
    EXPECT_EQ(TextureCache::get().addImage(folder.path("white.png")), second);
}

TEST_F(PictureTest, AMissingPictureGivesThePlaceholderAndOneLogLine) {
    LogCapture log;
    EXPECT_EQ(TextureCache::get().addImageIfExists("nowhere.png"), nullptr);
    EXPECT_TRUE(log.lines().empty());
    Texture* shown = TextureCache::get().addImage("nowhere.png");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isPlaceholder());
    EXPECT_EQ(shown->getPixelsWide(), 64);
    EXPECT_EQ(TextureCache::get().addImage("nowhere.png"), shown);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogId::PictureMissing), 1);
    EXPECT_EQ(log.count("nowhere.png"), 1);
    // A file that is there but is no picture counts as missing too.
    std::ofstream(folder.path("broken.png")) << "not a png";
    EXPECT_TRUE(TextureCache::get().addImage("broken.png")->isPlaceholder());
    EXPECT_EQ(log.count("broken.png"), 1);
    EXPECT_EQ(log.count(LogId::PictureMissing), 2);

    // The checker: magenta and black cells.
    SurfaceTarget target(64, 64, Size(64, 64));
    target.renderer->beginFrame();
    target.renderer->drawTexturedQuad(shown, Rect(0, 0, 64, 64), false, false, Affine::identity(), Size(64, 64), kWhite);
    target.renderer->flush();
    EXPECT_EQ(target.outputPixel(3, 3), Color4B(255, 0, 255, 255));
    EXPECT_EQ(target.outputPixel(11, 3), kBlack);
}

// Pictures are scaled and turned in the ride: their GPU copies sample
// linearly. Text drawn 1:1 and the placeholder's checker take the nearest
// pixel, so they stay crisp.
TEST_F(PictureTest, PicturesSampleSmoothlyTextAndPlaceholderCrisply) {
    Texture* picture = TextureCache::get().addImage("white.png");
    Texture* placeholder = TextureCache::get().addImage("nowhere.png");
    RefPtr<Label> label(Label::createWithTTF("12", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 30));
    Texture* text = label->getTexture();
    ASSERT_NE(text, nullptr);
    const struct {
        Texture* texture;
        SDL_ScaleMode mode;
    } cases[] = {{picture, SDL_ScaleModeLinear}, {placeholder, SDL_ScaleModeNearest}, {text, SDL_ScaleModeNearest}};
    SurfaceTarget target(16, 16, Size(16, 16));
    for (const auto& c : cases) {
        SDL_Texture* gpu = c.texture->textureFor(target.sdl());
        ASSERT_NE(gpu, nullptr) << c.texture->getKey();
        SDL_ScaleMode mode = SDL_ScaleModeBest;
        ASSERT_EQ(SDL_GetTextureScaleMode(gpu, &mode), 0);
        EXPECT_EQ(mode, c.mode) << c.texture->getKey();
    }
    // Changed after the upload, the GPU copy follows.
    text->setSmooth(true);
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(text->textureFor(target.sdl()), &mode);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
    closeFonts();  // the label's font stays open otherwise, which the leak check counts
}

TEST(FontTest, LinesSplitAtNewlinesAndAMissingFontFallsBack) {
    Engine engine;
    LogCapture log;
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    SDL_Surface* one = renderText("Coins", font, 30);
    SDL_Surface* two = renderText("Coins\nBest", font, 30);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_GE(two->h, one->h * 2 - 4);
    EXPECT_EQ(renderText("", font, 30), nullptr);
    EXPECT_TRUE(log.lines().empty());

    SDL_Surface* fallback = renderText("Coins", "NoSuchFont.ttf", 30);
    SDL_Surface* again = renderText("Coins", "NoSuchFont.ttf", 30);
    EXPECT_NE(fallback, nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogId::FontMissing), 1);
    EXPECT_EQ(log.count("NoSuchFont.ttf"), 1);
    for (SDL_Surface* s : {one, two, fallback, again}) SDL_FreeSurface(s);
    closeFonts();
}

}  // namespace
