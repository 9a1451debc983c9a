// Cost of a drawn frame of the test level: gathering the scene into a RenderFrame (CPU, headless), and
// drawing it offscreen with GL ES 3.0 at the phone's 720x1280 (only when a display is there, e.g. under
// xvfb-run; on Mesa's software renderer that measures the CPU rasteriser, not a phone's GPU).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;

struct Level {
    PhysicsModule physics;
    World world;
    bool loaded = false;

    Level() {
        world.MakeCurrent();
        world.AddModule(physics);
        loaded = world.scenes().LoadNow("TestLevel");
        world.Frame(1 / 60.0f);
    }
};

void GatherTestLevel(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Level level;
    if (!level.loaded) {
        state.SkipWithError("TestLevel does not load");
        return;
    }
    FrameBuilder builder;
    RenderFrame frame;
    for (auto _ : state) {
        builder.Build(level.world, frame);
        benchmark::DoNotOptimize(frame.meshes.data());
    }
    state.counters["meshes"] = static_cast<double>(frame.meshes.size());
}
BENCHMARK(GatherTestLevel);

void DrawTestLevelOffscreen(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run to measure drawing");
        return;
    }
    WindowOptions options;
    options.hidden = true;
    std::string error;
    auto window = Window::Open(options, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    GlBackendOptions backendOptions;
    backendOptions.present = false;
    auto backend = GlRenderBackend::Create(backendOptions);
    if (!backend) {
        state.SkipWithError("the GL backend does not start");
        return;
    }
    {
        Level level;
        FrameBuilder builder;
        RenderFrame frame;
        builder.Build(level.world, frame);
        for (auto _ : state) {
            backend->Draw(frame);
            glFinish();
        }
    }
    backend.reset();
}
BENCHMARK(DrawTestLevelOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
