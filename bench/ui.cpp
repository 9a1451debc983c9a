// Interface speed: a level-list screen of 60 buttons with labels (Latin and Chinese) and a progress bar,
// built into a draw list each frame, a frame of the world with its controls and canvas layout, and a
// pointer press routed through it; with the heap allocations of each (counted by the counting allocator of
// bench/support).
#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"

namespace {

// 60 level icons in a grid of 5 columns, each an image, a button and a label, plus a title and a bar.
std::string LevelListScene() {
    std::string icons;
    // Positions are offsets from the parent's top left corner, so y is negative downwards. Icon 7
    // is in column 2, row 1, at x = 20 + 2 * 140 = 300 and y = -200 - 90 = -290. The last, 59,
    // sits at 580, -1190; with its size of 120 x 80 it ends at 700, -1270, just inside the 720 x
    // 1280 reference.
    for (int i = 0; i < 60; ++i) {
        const int column = i % 5, row = i / 5;
        // The comma goes before every icon but the first, since JSON allows none after the last.
        if (i) icons += ",";
        // The object name counts from 0 and the label from 1. Odd i gets the Chinese text and even
        // i the Latin one, so half the labels use each script: i = 7 is named "Level 7" and reads
        // "第8关".
        icons += R"({"name": "Level )" + std::to_string(i) + R"(", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
            "anchoredPosition": [)" +
                 std::to_string(20 + column * 140) + ", " + std::to_string(-200 - row * 90) + R"(],
            "sizeDelta": [120, 80]}},
          {"type": "Image", "fields": {"color": "#3388FF"}}, {"type": "Button"}],
          "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "Text", "fields": {"text": ")" +
                 (i % 2 ? "第" + std::to_string(i + 1) + "关" : "Level " + std::to_string(i + 1)) +
                 R"(", "fontSize": 28, "alignment": "MiddleCenter"}}]}]})";
    }
    // The icons become children of Grid, which is stretched over the whole canvas so that their
    // corner offsets are measured from the canvas corner.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [720, 1280]}}],
      "children": [
        {"name": "Title", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1],
          "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 120]}},
          {"type": "Text", "fields": {"text": "Choose a level 选择关卡", "fontSize": 48, "alignment": "MiddleCenter"}}]},
        {"name": "Bar", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 30],
          "anchoredPosition": [0, -600]}}, {"type": "Image", "fields": {"type": "Filled", "fillAmount": 0.4}}]},
        {"name": "Grid", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "CanvasGroup"}],
         "children": [)" +
           icons + "]}]}]}";
}

// Sets up the loaded screen for one benchmark. The world is handed references to input and events,
// so they are declared before it and outlive it, and the destructor takes them out again while all
// three still exist. Callers must check loaded before measuring.
class UiBench {
public:
    UiBench() {
        engine::Log::SetEchoToStderr(false);
        // 1.5 times the canvas's reference resolution of 720 x 1280 in both directions, so the
        // proportions match.
        engine::Screen::SetSize(1080, 1920);
        world.MakeCurrent();
        // Time and input are shared by the whole process; resetting them keeps an earlier
        // benchmark's clock and events out of this one.
        engine::Time::Reset();
        engine::Input::Reset();
        world.AddModule(input);
        world.AddModule(events);
        // Lives only until the constructor ends, so the scene has to be read completely by the
        // load below.
        const engine::TemporaryFolder folder("chainshot-bench-ui");
        const auto file = folder / "LevelList.json";
        std::ofstream(file) << LevelListScene();
        loaded = world.scenes().LoadFileNow(file, "LevelList");
        for (int i = 0; i < 3; ++i) world.Frame(1 / 60.0f);  // lays the labels out once
    }
    ~UiBench() {
        // Modules are removed in the reverse of the order they were added.
        world.RemoveModule(events);
        world.RemoveModule(input);
    }
    engine::InputModule input;
    engine::EventSystem events;
    engine::World world;
    bool loaded = false;
};

void BM_BuildDrawList60Buttons(benchmark::State& state) {
    UiBench bench;
    if (!bench.loaded) {
        state.SkipWithError("the scene did not load");
        return;
    }
    engine::UiDrawList list;
    // Built once before the count starts, so that allocations made only by a first build into an
    // empty list are left out. The same list is then reused in the loop.
    list.Build(bench.world);
    const long before = alloctest::Allocations();
    for (auto _ : state) {
        list.Build(bench.world);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(alloctest::Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
    // Taken from the last build, as a check on how much the list holds.
    state.counters["quads"] = static_cast<double>(list.quads.size());
}
BENCHMARK(BM_BuildDrawList60Buttons);

void BM_Frame60Buttons(benchmark::State& state) {
    UiBench bench;
    if (!bench.loaded) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // The constructor has already run three frames, so loading and the first layout are not
    // counted here.
    const long before = alloctest::Allocations();
    for (auto _ : state) bench.world.Frame(1 / 60.0f);
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(alloctest::Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame60Buttons);

// A press and a release over a button, one frame each: two raycasts through the whole screen.
void BM_TapThrough60Buttons(benchmark::State& state) {
    UiBench bench;
    if (!bench.loaded) {
        state.SkipWithError("the scene did not load");
        return;
    }
    const long before = alloctest::Allocations();
    for (auto _ : state) {
        // Each event is pushed ahead of a frame of its own, so press and release are handled in
        // separate frames and do not arrive together.
        engine::Input::Push({engine::InputEvent::Kind::PointerDown, {100, 1500}, engine::KeyCode::None});
        bench.world.Frame(1 / 60.0f);
        engine::Input::Push({engine::InputEvent::Kind::PointerUp, {100, 1500}, engine::KeyCode::None});
        bench.world.Frame(1 / 60.0f);
    }
    // One iteration is two frames, so this average covers both and should be compared with twice
    // the figure of BM_Frame60Buttons.
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(alloctest::Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TapThrough60Buttons);

}  // namespace
