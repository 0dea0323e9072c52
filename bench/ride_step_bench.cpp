// The ride's frame step: time per frame and heap allocations per frame.
//
// Both run a street without obstacle patterns, so the ride never ends.
// BM_RideStepOnly calls GameScene::update alone: the strips, the weather
// pools and the lists are all that move, so the steady state allocates
// nothing but the rare cloud or bush. BM_RideFullFrame runs whole headless
// frames (actions, trail marks, score ticks), which allocate what the game's
// rules create: new trail marks and the actions of the delayed calls.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/allocation_counter.h"
#include "app/app.h"
#include "backend/headless/headless_runner.h"
#include "engine/runner/director.h"
#include "ride/game_scene.h"

using namespace lanehop;

using bench::allocations;

namespace {

GameScene* startRide(backend::HeadlessRunner& runner) {
    runner.launch([] { return new App(); });
    srand48(7);
    GameScene* ride = GameScene::scene();
    engine::Director::get().replaceScene(ride, 0.0);
    ride->nextPatternAt = 1e12f;
    runner.step(240);  // up to speed, weather flowing, pools in circulation
    return ride;
}

void BM_RideStepOnly(benchmark::State& state) {
    backend::HeadlessRunner runner;
    GameScene* ride = startRide(runner);
    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        ride->update(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations.load() - before) / double(frames);
}
BENCHMARK(BM_RideStepOnly);

void BM_RideFullFrame(benchmark::State& state) {
    backend::HeadlessRunner runner;
    GameScene* ride = startRide(runner);
    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        runner.step(1);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations.load() - before) / double(frames);
    state.counters["trail_marks"] = double(ride->trails.size());
}
BENCHMARK(BM_RideFullFrame);

}  // namespace

BENCHMARK_MAIN();
