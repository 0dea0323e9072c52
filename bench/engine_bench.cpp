// Engine frame cost: a 400-sprite scene (rotated, tinted, 100 x 100 pictures
// from a dozen files, one third running actions) in the headless GL renderer
// at 640 x 1136, against a baseline in this same program that sends the same
// quads with one raw SDL_RenderGeometry call per sprite. Both read one pixel
// back at the end so the GPU work is counted. Also the update alone (actions
// and world transforms), without drawing.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "backend/headless/headless_runner.h"
#include "engine/actions/action.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runner/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

using namespace backend;

using namespace engine;

namespace {

constexpr int kSprites = 400;
constexpr int kPictures = 12;
constexpr int kPictureSize = 100;

std::vector<Sprite*> sprites;

// Twelve 100 x 100 pictures, each a different colour with a darker frame.
void writePictures(const std::string& dir) {
    for (int i = 0; i < kPictures; ++i) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPictureSize, kPictureSize, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 40, 40, 255));
        SDL_Rect inner{8, 8, kPictureSize - 16, kPictureSize - 16};
        SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, uint8_t(40 + 17 * i), uint8_t(250 - 15 * i), uint8_t(90 + 13 * i), 255));
        IMG_SavePNG(s, (dir + "/pic" + std::to_string(i) + ".png").c_str());
        SDL_FreeSurface(s);
    }
}

void buildScene() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 640), y(0, 1136), angle(0, 360);
    std::uniform_int_distribution<int> picture(0, kPictures - 1), channel(128, 255);
    Scene* scene = Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::create("pic" + std::to_string(picture(random)) + ".png");
        s->setPosition(x(random), y(random));
        s->setRotation(angle(random));
        s->setColor(Color3B(uint8_t(channel(random)), uint8_t(channel(random)), uint8_t(channel(random))));
        if (i % 3 == 0) {
            s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.0, Vec2(40, 0)), RotateBy::create(0.5, 90),
                                                                MoveBy::create(1.0, Vec2(-40, 0)))));
        }
        scene->addChild(s);
        sprites.push_back(s);
    }
    Director::get().runWithScene(scene);
}

void readOnePixel(SDL_Renderer* sdl) {
    uint8_t pixel[4];
    SDL_Rect r{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &r, SDL_PIXELFORMAT_RGBA32, pixel, 4);
    benchmark::DoNotOptimize(pixel[0]);
}

void BM_EngineFrame(benchmark::State& state) {
    SDL_Renderer* sdl = Director::get().getRenderer()->sdl();
    for (auto _ : state) {
        Director::get().drawFrame();
        readOnePixel(sdl);
    }
    state.counters["draw_calls"] = Director::get().getRenderer()->drawCallsLastFrame();
}

struct Quad {
    SDL_Texture* texture;
    SDL_Vertex v[4];
};

// The same quads as the engine draws them now.
std::vector<Quad> baselineQuads(SDL_Renderer* sdl) {
    std::vector<Quad> quads;
    for (Sprite* s : sprites) {
        Affine world = s->getNodeToWorldTransform();
        Color3B c = s->getColor();
        Quad q{s->getTexture()->textureFor(sdl), {}};
        const float corners[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            Vec2 p = world.apply(Vec2(corners[k][0], corners[k][1]));
            q.v[k].position = SDL_FPoint{p.x, 1136 - p.y};
            q.v[k].color = SDL_Color{c.r, c.g, c.b, 255};
            q.v[k].tex_coord = SDL_FPoint{uv[k][0], uv[k][1]};
        }
        quads.push_back(q);
    }
    return quads;
}

// One sprite per SDL_RenderGeometry call.
void drawBaseline(SDL_Renderer* sdl, const std::vector<Quad>& quads) {
    static const int indices[6] = {0, 1, 2, 2, 3, 0};
    SDL_RenderSetScale(sdl, 1, 1);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);  // as the engine clears
    SDL_RenderClear(sdl);
    for (const Quad& q : quads) SDL_RenderGeometry(sdl, q.texture, q.v, 4, indices, 6);
}

void BM_RawGeometryBaseline(benchmark::State& state) {
    SDL_Renderer* sdl = Director::get().getRenderer()->sdl();
    std::vector<Quad> quads = baselineQuads(sdl);
    for (auto _ : state) {
        drawBaseline(sdl, quads);
        readOnePixel(sdl);
    }
}

// Both pictures, compared once, so the race is a fair one.
void compareWithBaseline() {
    Renderer* renderer = Director::get().getRenderer();
    std::vector<uint8_t> engineFrame, baselineFrame;
    int w = 0, h = 0;
    Director::get().drawFrame();
    renderer->readPixels(engineFrame, w, h);
    drawBaseline(renderer->sdl(), baselineQuads(renderer->sdl()));
    renderer->readPixels(baselineFrame, w, h);
    size_t differing = 0;
    for (size_t i = 0; i + 3 < engineFrame.size() && i + 3 < baselineFrame.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            if (std::abs(engineFrame[i + k] - baselineFrame[i + k]) > 2) {
                ++differing;
                break;
            }
    std::fprintf(stderr, "engine and baseline pictures: %zu of %d pixels differ\n", differing, w * h);
}

// The renderer alone on the same quads (no tree walk): splits the engine's
// cost between the node tree and the renderer.
void BM_RendererQuadsOnly(benchmark::State& state) {
    Renderer* r = Director::get().getRenderer();
    std::vector<Affine> worlds;
    for (Sprite* s : sprites) worlds.push_back(s->getNodeToWorldTransform());
    for (auto _ : state) {
        r->beginFrame();
        for (size_t i = 0; i < sprites.size(); ++i) {
            Color3B c = sprites[i]->getColor();
            r->drawTexturedQuad(sprites[i]->getTexture(), Rect(0, 0, 100, 100), false, false, worlds[i], Size(100, 100),
                                Color4B(c.r, c.g, c.b, 255));
        }
        r->flush();
        readOnePixel(r->sdl());
    }
}
BENCHMARK(BM_RendererQuadsOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Actions step and every world transform is brought up to date, as a frame
// does before drawing.
void BM_UpdateAlone(benchmark::State& state) {
    for (auto _ : state) {
        Director::get().mainLoop(1.0 / 60, false);
        float sum = 0;
        for (Sprite* s : sprites) sum += s->getNodeToWorldTransform().tx;
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_RawGeometryBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateAlone)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    std::string dir = (std::filesystem::temp_directory_path() / "lanehop-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    int status = 0;
    {
        HeadlessRunner::Options options;
        options.assetsDir = dir;
        HeadlessRunner runner(options);
        if (!runner.usingGL()) std::fprintf(stderr, "no GL renderer: the figures are the software renderer's\n");
        writePictures(dir);
        buildScene();
        runner.step(1);
        compareWithBaseline();
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) status = 1;
        else benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        sprites.clear();
    }
    std::filesystem::remove_all(dir);
    return status;
}
