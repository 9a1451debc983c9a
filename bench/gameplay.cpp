// Gameplay speed: one aim update (two casts) among 60 colliders and its heap allocations, a headless frame
// of the test level while its chain falls, and a 1,000-domino chain in simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "bench/support/DominoLine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/ball/RayCastReflection.h"
#include "game/outcome/GameUI.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

GameObject& Box(World& world, const std::string& name, Vector3 position, Vector3 size, std::string tag,
                float yaw = 0) {
    GameObject& object = world.CreateObject(name);
    object.SetTag(std::move(tag));
    object.transform().SetPosition(position);
    object.transform().SetEulerAngles({0, yaw, 0});
    object.transform().SetLocalScale(size);
    object.AddComponent<BoxCollider>();
    return object;
}

// A ball facing a mirror that sends the line into a domino, among 58 more boxes off the line.
void BM_AimUpdateAmongSixtyColliders(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    World world;
    world.MakeCurrent();
    PhysicsModule physics;
    world.AddModule(physics);
    Box(world, "Mirror", {0, 0.5f, 0}, {2, 1, 0.1f}, "Mirror", 45);
    Box(world, "Domino", {-3, 0.25f, 0}, {0.1f, 0.5f, 0.25f}, "Dom");
    for (int i = 0; i < 58; ++i) {
        Box(world, "Prop " + std::to_string(i), {float(i % 10) * 1.5f - 7, 0.5f, 4.0f + float(i / 10)},
            {0.5f, 1, 0.5f}, "Untagged");
    }
    GameObject& ball = world.CreateObject("Ball");
    ball.transform().SetPosition({0, 0.25f, -4});
    ball.AddComponent<LineRenderer>();
    auto& aim = ball.AddComponent<RayCastReflection>();
    world.Frame(1.0f / 60);
    aim.Reflections();  // warm: the lists have their room
    const long before = alloctest::Allocations();
    for (auto _ : state) {
        aim.Reflections();
        benchmark::DoNotOptimize(aim.pos.data());
    }
    state.counters["allocations_per_call"] = benchmark::Counter(
        static_cast<double>(alloctest::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["path_points"] = static_cast<double>(aim.pos.size());
}
BENCHMARK(BM_AimUpdateAmongSixtyColliders)->Unit(benchmark::kMicrosecond);

// Frames of the test level from the release to the win: the chain falls through these.
void BM_TestLevelFrameWhileTheChainFalls(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    const std::string dataDir = "/tmp/chainshot-bench-" + std::to_string(getpid());
    app::SessionOptions options;
    options.dataDir = dataDir;
    options.seed = 1;
    auto session = app::GameSession::Start(options);
    if (!session || !session->world().scenes().LoadNow("TestLevel")) {
        state.SkipWithError("the test level does not load");
        return;
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 12; ++i) session->Frame(dt);
    GameUI::instance->Play();
    Input::Push({InputEvent::Kind::PointerDown, {360, 400}, KeyCode::None});
    session->Frame(dt);
    Input::Push({InputEvent::Kind::PointerUp, {360, 400}, KeyCode::None});
    // The ball reaches the first domino about 0.7 s after the release.
    for (int i = 0; i < 40; ++i) session->Frame(dt);
    for (auto _ : state) session->Frame(dt);
    state.counters["won"] = GameUI::instance && GameUI::instance->gameWin ? 1 : 0;
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}
BENCHMARK(BM_TestLevelFrameWhileTheChainFalls)->Iterations(150)->Unit(benchmark::kMicrosecond);

// A straight line of 1,000 dominoes pushed at one end, stepped until every one has tipped.
void BM_ThousandDominoChain(benchmark::State& state) {
    constexpr int count = 1000;
    constexpr float spacing = 0.3f;
    double simulated = 0;
    double wall = 0;
    int fallen = 0;
    for (auto _ : state) {
        PhysicsWorld world;
        const std::vector<BodyId> dominoes = bench::LayDominoLine(world, count, spacing);
        for (int i = 0; i < 120; ++i) world.Simulate(1.0f / 60);
        (void)world.AddForceAtPosition(dominoes[0], {0.5f, 0, 0},
                                       world.GetPosition(dominoes[0]) + Vector3(0, 0.5f, 0),
                                       ForceMode::Impulse);
        const auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        // The chain runs at about 1.5 m/s: 300 m take some 200 simulated seconds.
        while (seconds < 400) {
            world.Simulate(1.0f / 60);
            seconds += 1.0 / 60;
            if (static_cast<int>(seconds * 60) % 60 != 0) continue;
            const Quaternion last = world.GetRotation(dominoes.back());
            if ((last * Vector3(0, 1, 0)).y < 0.7f) break;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += seconds;
        fallen = 0;
        for (BodyId d : dominoes) fallen += (world.GetRotation(d) * Vector3(0, 1, 0)).y < 0.7f ? 1 : 0;
    }
    state.counters["simulated_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["fallen"] = fallen;
}
BENCHMARK(BM_ThousandDominoChain)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
