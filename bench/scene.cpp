// Scene core speed: reading a 2,000-object scene, copying a 200-object prefab, dispatching 10,000 Updates
// a frame; and the heap allocations of a running frame (counted by the counting allocator of bench/support).
#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {

using nlohmann::json;

// Three small component types as a level would have them.
class Spinner : public engine::Component {
public:
    engine::Vector3 axis{0, 1, 0};
    float speed = 0;
    // Adds speed once a frame without scaling by frame time, so the work is one addition; axis is
    // loaded from the file but not read here.
    void Update() override { angle += speed; }
    // Not registered as a field, so scene files don't set it and it starts at 0.
    float angle = 0;
};
class Label : public engine::Component {
public:
    std::string text;
    int id = 0;
};
class Link : public engine::Component {
public:
    // Both references are filled from a JSON object holding a path, as Components() writes them.
    engine::Ref<engine::GameObject> target;
    engine::Ref<Spinner> spinner;
};
// The cheapest possible per-frame work.
class Ticker : public engine::Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Initialising this constant registers the types before main() runs, so they are known when a
// benchmark loads its first file. The type and field names must match the strings in Components().
// The && chain stops at the first registration that yields false, leaving the later types
// unregistered.
const bool registered =
    engine::Register<Spinner>("BenchSpinner").Field("axis", &Spinner::axis).Field("speed", &Spinner::speed) &&
    engine::Register<Label>("BenchLabel").Field("text", &Label::text).Field("id", &Label::id) &&
    engine::Register<Link>("BenchLink").Field("target", &Link::target).Field("spinner", &Link::spinner) &&
    engine::Register<Ticker>("BenchTicker");

// A folder of its own under the system's temporary folder, removed at exit.
struct TempFolder {
    engine::TemporaryFolder folder{"chainshot-bench-scene"};
    // Initialised from folder, so it must stay declared after it.
    std::filesystem::path path = folder.path();
    TempFolder() { std::filesystem::create_directories(path / "prefabs"); }
};
// Created on the first call and then shared by the benchmarks of this program, so files written by
// one are still there for the next; a reused name such as Big.json is overwritten.
TempFolder& Temp() {
    static TempFolder folder;
    return folder;
}

// The speed cycles with the id through 0.5 to 6.5: id 9 gives 0.5 + 2 = 2.5. Both links use the
// same path, which works for the Spinner reference too because every object built here carries a
// BenchSpinner.
json Components(int id, const std::string& linkPath) {
    return json::array({
        {{"type", "BenchSpinner"}, {"fields", {{"axis", {0, 1, 0}}, {"speed", 0.5 + id % 7}}}},
        {{"type", "BenchLabel"}, {"fields", {{"text", "item " + std::to_string(id)}, {"id", id}}}},
        {{"type", "BenchLink"},
         {"fields", {{"target", {{"object", linkPath}}}, {"spinner", {{"object", linkPath}}}}}},
    });
}

// `groups` roots with `perGroup - 1` children each; every object has the three components, linked to its
// root.
json Tree(int groups, int perGroup) {
    json objects = json::array();
    int id = 0;
    for (int g = 0; g < groups; ++g) {
        const std::string root = "Group" + std::to_string(g);
        json children = json::array();
        // Starts at 1 because the root counts towards perGroup: Tree(200, 10) makes 200 roots with
        // 9 children each, 2,000 objects.
        for (int c = 1; c < perGroup; ++c) {
            children.push_back({{"name", "Item" + std::to_string(c)},
                                {"position", {c, 0, g}},
                                {"components", Components(id++, root)}});
        }
        // The root takes its id after its children: with 10 per group, Group0's children get 0 to
        // 8 and Group0 itself 9.
        objects.push_back({{"name", root}, {"components", Components(id++, root)}, {"children", children}});
    }
    return objects;
}

void WriteFile(const std::filesystem::path& file, const json& document) {
    // The temporary stream closes at the end of this statement, so the text is flushed before a
    // caller loads the file.
    std::ofstream(file) << document.dump();
}

void BM_LoadScene2000Objects(benchmark::State& state) {
    const auto file = Temp().path / "Big.json";
    WriteFile(file, {{"objects", Tree(200, 10)}});  // 2,000 objects, 6,000 components
    engine::World world;
    world.MakeCurrent();
    engine::Time::Reset();
    for (auto _ : state) {
        if (!world.scenes().LoadFileNow(file, "Big")) state.SkipWithError("the scene did not load");
        state.PauseTiming();
        // Unloading is left out of the timing, so each pass measures loading into an emptied
        // world, without the cost of removing the previous objects.
        world.UnloadSceneObjects();
        state.ResumeTiming();
    }
    // A fixed figure, not a count: it has to follow the arguments given to Tree().
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

// What a scene change costs: the old 2,000 objects go (OnDisable, OnDestroy), the new ones come.
void BM_ReplaceScene2000Objects(benchmark::State& state) {
    const auto file = Temp().path / "Big.json";
    WriteFile(file, {{"objects", Tree(200, 10)}});
    engine::World world;
    world.MakeCurrent();
    engine::Time::Reset();
    // This untimed load gives the first timed pass a full scene to replace, like every later one.
    if (!world.scenes().LoadFileNow(file, "Big")) {
        state.SkipWithError("the scene did not load");
        return;
    }
    for (auto _ : state) {
        if (!world.scenes().LoadFileNow(file, "Big")) state.SkipWithError("the scene did not load");
    }
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_ReplaceScene2000Objects)->Unit(benchmark::kMillisecond);

void BM_Instantiate200ObjectPrefab(benchmark::State& state) {
    // One root and 199 children make 200 objects. The root must be named Group0, since that is the
    // path Tree() writes into the children's links.
    WriteFile(Temp().path / "prefabs/Crowd.json", {{"object",
                                                    {{"name", "Group0"},
                                                     {"children", Tree(1, 200)[0]["children"]},
                                                     {"components", Components(0, "Group0")}}}});
    // The asset root outlives this function, so it is put back on both ways out; otherwise later
    // benchmarks would look in the temporary folder.
    const std::filesystem::path previousRoot = engine::Assets::Root();
    engine::Assets::SetRoot(Temp().path);
    engine::World world;
    world.MakeCurrent();
    engine::Time::Reset();
    engine::GameObject* prefab = world.prefabs().Get("Crowd");
    if (!prefab) {
        state.SkipWithError("the prefab did not load");
        engine::Assets::SetRoot(previousRoot);
        return;
    }
    for (auto _ : state) {
        engine::GameObject& copy = world.Instantiate(*prefab, nullptr);
        benchmark::DoNotOptimize(&copy);
        state.PauseTiming();
        // Removing the copy and running a frame are untimed, so copies don't pile up and only
        // Instantiate is measured.
        world.Destroy(copy);
        world.Frame(1 / 60.0f);
        state.ResumeTiming();
    }
    state.counters["objects"] = 200;
    engine::Assets::SetRoot(previousRoot);
}
BENCHMARK(BM_Instantiate200ObjectPrefab)->Unit(benchmark::kMicrosecond);

void BM_Frame10000Updates(benchmark::State& state) {
    engine::World world;
    world.MakeCurrent();
    engine::Time::Reset();
    for (int i = 0; i < 10000; ++i) world.CreateObject("Ticker").AddComponent<Ticker>();
    for (int frame = 0; frame < 10; ++frame) world.Frame(1 / 60.0f);  // Start runs; lists settle
    // Read after the warm-up, so building the objects and their first frames don't count.
    const long before = alloctest::Allocations();
    for (auto _ : state) world.Frame(1 / 60.0f);
    // kAvgIterations divides by the number of passes: 3,000 allocations over 1,000 frames are
    // reported as 3.
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(alloctest::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["updates_per_frame"] = 10000;
}
BENCHMARK(BM_Frame10000Updates)->Unit(benchmark::kMicrosecond);

// The levels' mix: 2,000 objects from the scene file above (2,000 Spinner updates), running.
void BM_FrameLoadedScene(benchmark::State& state) {
    const auto file = Temp().path / "Running.json";
    WriteFile(file, {{"objects", Tree(200, 10)}});
    engine::World world;
    world.MakeCurrent();
    engine::Time::Reset();
    if (!world.scenes().LoadFileNow(file, "Running")) state.SkipWithError("the scene did not load");
    // Ten untimed frames run first, as in BM_Frame10000Updates, to keep start-up work out of both
    // the time and the allocation count.
    for (int frame = 0; frame < 10; ++frame) world.Frame(1 / 60.0f);
    const long before = alloctest::Allocations();
    for (auto _ : state) world.Frame(1 / 60.0f);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(alloctest::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameLoadedScene)->Unit(benchmark::kMicrosecond);

}  // namespace
