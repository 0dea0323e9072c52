// The window's view: where it lies in portrait and landscape windows, the
// surround beside it, and clicks and touches mapped through it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "backend/sdl/window_input.h"
#include "backend/sdl/window_view.h"
#include "engine/base/ref.h"
#include "engine/context/engine.h"
#include "engine/runner/view.h"

using namespace backend;

namespace {

const engine::Size kDesign(640, 1136);

struct PlaceCase {
    int wide, high;
    engine::Rect view;
};

TEST(WindowViewTest, APortraitWindowIsTheViewALandscapeOneHasAPortraitViewInItsMiddle) {
    const PlaceCase cases[] = {
        {640, 1136, {0, 0, 640, 1136}},    // the design's own shape
        {480, 1000, {0, 0, 480, 1000}},    // portrait of another shape: stretched, as on a phone
        {900, 900, {0, 0, 900, 900}},      // square counts as portrait
        {1600, 1136, {480, 0, 640, 1136}}, // landscape as tall as the design
        {1920, 1080, {656, 0, 608, 1080}}, // a landscape monitor: 1080 * 640 / 1136 = 608.45
        {1601, 900, {547, 0, 507, 900}},   // an odd width: the spare pixel goes right
    };
    for (const PlaceCase& c : cases) {
        const engine::Rect view = placeView(c.wide, c.high, kDesign);
        EXPECT_EQ(view, c.view) << c.wide << "x" << c.high << " gave " << view.minX() << "," << view.minY() << " "
                                << view.size.width << "x" << view.size.height;
    }
}

// The window's renderer in software: the surround fills both sides of a
// landscape view top to bottom in the game's colours, and leaves the view.
TEST(WindowViewTest, TheSurroundFillsBesideTheViewOnly) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    const engine::Rect view = placeView(32, 16, engine::Size(8, 16));  // 8 wide at x 12
    drawSurround(sdl, view);
    SDL_RenderFlush(sdl);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = static_cast<uint8_t*>(target->pixels) + y * target->pitch + x * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    };
    for (int x : {0, 11, 20, 31}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(pixel(x, 0).b, 232, 12) << "sky blue at the top";
        EXPECT_NEAR(pixel(x, 15).b, 80, 12) << "blue-violet at the bottom";
        EXPECT_GT(pixel(x, 0).b, pixel(x, 8).b);
    }
    for (int x : {12, 15, 19}) EXPECT_EQ(pixel(x, 8), engine::Color4B(0, 0, 0, 255)) << x;
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

// Clicks and touches of a landscape window reach the game through its view;
// one that starts beside the view is not the game's.
class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("input", 0, 0, 1600, 1136, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        view_ = engine::View::createWithRect("view", engine::Rect(0, 0, 640, 1136));
        view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ExactFit);
        const engine::Rect area = placeView(1600, 1136, kDesign);
        view_->setFrameSize(area.size);
        input_.setViewArea(area, engine::Size(1600, 1136));
    }
    void TearDown() override {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::vector<engine::InputEvent> click(int x, int y) {
        std::vector<engine::InputEvent> out;
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
            input_.translate(e, *view_, window_, out);
        }
        return out;
    }
    std::vector<engine::InputEvent> tap(float x, float y) {
        std::vector<engine::InputEvent> out;
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 1, e.tfinger.fingerId = 7;
            e.tfinger.x = x, e.tfinger.y = y;
            input_.translate(e, *view_, window_, out);
        }
        return out;
    }
    engine::Engine engine_;  // the input queue hands out the touch ids
    SDL_Window* window_ = nullptr;
    engine::RefPtr<engine::View> view_;
    WindowInput input_;
};

TEST_F(WindowInputTest, ClicksAndTouchesMapThroughTheViewAndBesideItGoNowhere) {
    // The view is 640 x 1136 at x 480: window pixels are design points moved by 480.
    const struct {
        int x, y;
        engine::Vec2 design;
    } clicks[] = {{480 + 320, 1136 - 180, {320, 180}}, {480, 0, {0, 1136}}, {480 + 639, 1135, {639, 1}}};
    for (const auto& c : clicks) {
        std::vector<engine::InputEvent> out = click(c.x, c.y);
        ASSERT_EQ(out.size(), 2u) << c.x << ", " << c.y;
        EXPECT_EQ(out[0].kind, engine::InputEvent::Kind::TouchBegan);
        EXPECT_EQ(out[0].at, c.design) << c.x << ", " << c.y;
        EXPECT_EQ(out[1].kind, engine::InputEvent::Kind::TouchEnded);
    }
    for (int x : {100, 479, 1121, 1500}) EXPECT_TRUE(click(x, 500).empty()) << x;

    std::vector<engine::InputEvent> touched = tap(0.5f, 0.5f);
    ASSERT_EQ(touched.size(), 2u);
    EXPECT_EQ(touched[0].at, engine::Vec2(320, 568));
    EXPECT_TRUE(tap(0.1f, 0.5f).empty());
}

}  // namespace
