// Cost of one fixed physics step while a line of 100 dominoes falls, and while it rests asleep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/support/DominoLine.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine;

constexpr int DominoCount = 100;
constexpr float Spacing = 0.3f;
// Simulated seconds a pushed line takes to fall completely, with some to spare.
constexpr float FallSeconds = 18.0f;

PhysicsSettings Settings(int solverIterations) {
    PhysicsSettings settings;
    settings.solverIterations = solverIterations;
    return settings;
}

struct DominoLine {
    PhysicsWorld world;
    std::vector<BodyId> dominoes;

    explicit DominoLine(int solverIterations = PhysicsSettings{}.solverIterations)
        : world(Settings(solverIterations)) {
        dominoes = bench::LayDominoLine(world, DominoCount, Spacing);
        // Settle until the line sleeps, as it does when a level has been on screen a moment.
        for (int i = 0; i < 3 * 60; ++i) world.Simulate(1.0f / 60.0f);
    }

    void Push() {
        const Vector3 top = world.GetPosition(dominoes[0]) + Vector3(0, 0.5f, 0);
        (void)world.AddForceAtPosition(dominoes[0], {0.5f, 0, 0}, top, ForceMode::Impulse);
    }
};

// One benchmark iteration is one fixed step; the iterations cover the whole fall. The argument is the
// solver iteration count (20 is the default).
void BM_DominoChainFalling(benchmark::State& state) {
    DominoLine line(int(state.range(0)));
    line.Push();
    const float step = line.world.Settings().fixedStep;
    double slowest = 0.0;
    size_t events = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        line.world.Simulate(step);
        const auto end = std::chrono::steady_clock::now();
        slowest = std::max(slowest, std::chrono::duration<double, std::micro>(end - start).count());
        events += line.world.Events().size();
    }
    state.counters["slowest_step_us"] = slowest;
    state.counters["events"] = double(events);
}
BENCHMARK(BM_DominoChainFalling)
    ->Arg(20)
    ->Arg(10)
    ->Iterations(int64_t(FallSeconds * 120))
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

// Steady state of a level before the shot: everything asleep.
void BM_DominoLineAsleep(benchmark::State& state) {
    DominoLine line;
    const float step = line.world.Settings().fixedStep;
    for (auto _ : state) line.world.Simulate(step);
}
BENCHMARK(BM_DominoLineAsleep)->Unit(benchmark::kMicrosecond);

}  // namespace
