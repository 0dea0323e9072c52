// Sprites, labels and colour layers: what they show and how big they are.
// Drawing goes through SDL's software renderer on a small surface.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/font_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/director.h"
#include "engine/context/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

// Side of both the target surface and the renderer's design size, so one design unit is one pixel
// and pixelAt needs no scaling.
constexpr int kSide = 40;

// A plain white picture of the given size.
RefPtr<Texture> whitePicture(int w, int h, const std::string& key) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    return RefPtr<Texture>(Texture::createWithSurface(surface, key));
}

// Members are built in the order they are declared and destroyed in reverse: engine_ exists before
// scene is created and outlives it, so it has to stay the first member.
class SpriteTest : public ::testing::Test {
protected:
    Engine engine_;  // this test's own context; its scenes go with it
    void SetUp() override {
        if (const char* assets = std::getenv("LANEHOP_ASSETS")) FileUtils::get().setAssetsPath(assets);
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<Renderer>(sdl_, Size(kSide, kSide));
        Director::get().setRenderer(renderer_.get());
        Director::get().runWithScene(scene.get());
    }
    // The director lets go of the scene and the renderer before the Renderer is destroyed. The
    // Renderer was built on sdl_, so it goes before sdl_ does, and the surface that sdl_ draws
    // into is freed after both.
    void TearDown() override {
        Director::get().reset();
        Director::get().setRenderer(nullptr);
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(target_);
        TextureCache::get().removeAllTextures();
        closeFonts();
        // The sink set by the placeholder test refers to a vector local to that test, so it must
        // not stay in place for the tests that follow.
        setLogSink(nullptr);
    }

    // The colour at a design point (origin bottom-left) of a freshly drawn frame.
    Color4B pixelAt(int x, int y) {
        // Drawing on every call lets a test change a node between two samples and see the effect.
        EXPECT_TRUE(Director::get().drawFrame());
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->readPixels(rgba, w, h));
        // Rows are stored from the top while y counts from the bottom, hence h - 1 - y. In a 40 by
        // 40 frame, (7, 10) is row 29, so its four bytes start at (29 * 40 + 7) * 4 = 4668.
        const uint8_t* p = &rgba[(size_t(h - 1 - y) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    RefPtr<Scene> scene{Scene::create()};

private:
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// Allows 2 steps per channel for rounding in the blending; alpha is not compared.
void expectRGB(Color4B c, int r, int g, int b) {
    EXPECT_NEAR(c.r, r, 2);
    EXPECT_NEAR(c.g, g, 2);
    EXPECT_NEAR(c.b, b, 2);
}

}  // namespace

TEST_F(SpriteTest, MissingPictureShowsThePlaceholderAndSaysSo) {
    std::vector<std::string> lines;
    // Has to be in place before the sprite is created, since the message is expected from that
    // call.
    setLogSink([&](LogLevel, const std::string&, const std::string& message) { lines.push_back(message); });
    RefPtr<Sprite> sprite(Sprite::create("no_such_picture_anywhere.png"));
    ASSERT_TRUE(sprite);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_TRUE(sprite->getTexture()->isPlaceholder());
    EXPECT_GT(sprite->getContentSize().width, 0);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no_such_picture_anywhere.png"), std::string::npos);
    // An empty name gives no sprite at all, unlike a name that cannot be found, which gives a
    // placeholder.
    EXPECT_EQ(Sprite::create(""), nullptr);
    RefPtr<Node> plain(Node::create());
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0, 0));
}

TEST_F(SpriteTest, TextureRectSetsTheContentSizeAndFlipsKeepTheBox) {
    RefPtr<Texture> picture = whitePicture(8, 4, "rect-test");
    RefPtr<SpriteFrame> frame(SpriteFrame::createWithTexture(picture.get(), Rect(0, 0, 8, 4)));
    RefPtr<Sprite> sprite(Sprite::createWithSpriteFrame(frame.get()));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    sprite->setTextureRect(Rect(2, 0, 4, 4));
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
    EXPECT_EQ(sprite->getTextureRect(), Rect(2, 0, 4, 4));
    sprite->setPosition(10, 10);
    // Taken before the flips so that the same box can be expected after them. The 4 by 4 sprite is
    // centred on (10, 10), so its corner is at 10 - 4 / 2 = 8 on both axes.
    Rect box = sprite->getBoundingBox();
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    EXPECT_EQ(sprite->getBoundingBox(), box);
    EXPECT_EQ(box, Rect(8, 8, 4, 4));
}

TEST_F(SpriteTest, ColourAndOpacityTintTheNodeItselfOnly) {
    // An opaque blue backdrop makes a see-through sprite distinguishable from a solid one: the
    // hidden sprite must leave pure blue.
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), kSide, kSide));
    RefPtr<Texture> picture = whitePicture(10, 10, "tint-test");
    RefPtr<SpriteFrame> frame(SpriteFrame::createWithTexture(picture.get(), Rect(0, 0, 10, 10)));
    Sprite* red = Sprite::createWithSpriteFrame(frame.get());
    red->setPosition(10, 10);
    red->setColor(Color3B(255, 0, 0));
    scene->addChild(red);
    Sprite* child = Sprite::createWithSpriteFrame(frame.get());  // untinted, over the red one's right half
    child->setPosition(15, 5);
    red->addChild(child);
    Sprite* hidden = Sprite::createWithSpriteFrame(frame.get());
    hidden->setPosition(30, 30);
    hidden->setOpacity(0);
    scene->addChild(hidden);

    // The red sprite is 10 wide and centred on x = 10, so it spans 5 to 15. The sample at x = 7
    // lies on it, and the one at x = 22 lies beyond it, where only the child can supply white.
    expectRGB(pixelAt(7, 10), 255, 0, 0);
    expectRGB(pixelAt(22, 10), 255, 255, 255);
    expectRGB(pixelAt(30, 30), 0, 0, 255);
    red->setOpacity(128);  // half over blue
    // Red gives 255 * 128 / 255 = 128, and the blue behind it keeps the remaining 127.
    expectRGB(pixelAt(7, 10), 128, 0, 127);
}

TEST_F(SpriteTest, LabelSizeIsItsTextAndRendersOnlyOnChange) {
    RefPtr<Label> label(Label::createWithTTF("12", "JKPolar.ttf", 50));
    Size two = label->getContentSize();
    EXPECT_GT(two.width, 0);
    EXPECT_GT(two.height, 0);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), label->getTexture()->getContentSize());
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // The texture pointer shows whether the text was rendered again: setting the same string must
    // keep it, and a different string must replace it.
    Texture* rendered = label->getTexture();
    label->setString("12");
    EXPECT_EQ(label->getTexture(), rendered);
    label->setString("1234");
    EXPECT_NE(label->getTexture(), rendered);
    EXPECT_GT(label->getContentSize().width, two.width);
    EXPECT_EQ(label->getString(), "1234");
    // Clearing the text must shrink the label to nothing, not leave it at the size of "1234".
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(SpriteTest, LayerColorCoversTheVisibleSizeFromItsCorner) {
    // Created without a size, so it takes the visible size. It is never added to the scene and
    // cannot affect the pixels sampled below.
    RefPtr<LayerColor> layer(LayerColor::create(Color4B(70, 116, 232, 255)));
    EXPECT_EQ(layer->getContentSize(), Director::get().getVisibleSize());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(layer->getColor(), Color3B(70, 116, 232));
    Node* small = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    small->setPosition(20, 0);
    scene->addChild(small);
    // With its corner at (20, 0), the 10 by 10 layer covers x from 20 to 30 and y from 0 to 10.
    // The point (25, 5) is inside it, while (15, 5) is to its left and shows the black background.
    expectRGB(pixelAt(25, 5), 0, 255, 0);
    expectRGB(pixelAt(15, 5), 0, 0, 0);
}
