// The world client's poll, which every frame calls: its time and its heap
// allocations when nothing has arrived, during a ride and between rides
// (a token asked for and not yet answered, as with a slow server).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "bench/allocation_counter.h"
#include "backend/world/world_client.h"
#include "engine/files/file_writer.h"

using bench::allocations;

namespace {

// A server that never answers.
struct SilentTransport : world::WorldTransport {
    int asked = 0;
    void send(world::WorldRequest) override { ++asked; }
    bool take(std::vector<world::WorldAnswer>& into) override {
        into.clear();
        return false;
    }
    int inFlight() const override { return asked; }
    void finish(int) override {}
};

void poll(benchmark::State& state, bool riding) {
    const std::string folder = std::filesystem::temp_directory_path() / "lanehop-world-bench";
    std::filesystem::create_directories(folder);
    engine::FileWriter writer;
    {
        world::WorldClient client(folder, std::make_unique<SilentTransport>(), writer);
        client.poll();
        if (riding) client.rideStarted(false);
        const long before = allocations.load();
        long frames = 0;
        for (auto _ : state) {
            client.poll();
            ++frames;
        }
        state.counters["allocs_per_frame"] = double(allocations.load() - before) / double(frames);
    }
    writer.flush();
    std::filesystem::remove_all(folder);
}

void BM_WorldPollDuringARide(benchmark::State& state) { poll(state, true); }
void BM_WorldPollWaitingForTheServer(benchmark::State& state) { poll(state, false); }
BENCHMARK(BM_WorldPollDuringARide);
BENCHMARK(BM_WorldPollWaitingForTheServer);

}  // namespace

BENCHMARK_MAIN();
