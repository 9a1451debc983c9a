// Cost of a drawn frame: gathering the test level into a RenderFrame (CPU, headless), and drawing offscreen
// with GL ES 3.0 at the phone's 720x1280 the test level, the home screen (the menu over a spiral of
// dominoes), the game's opening and a level of about thirty dominoes, interface included (only when a display
// is there, e.g. under xvfb-run; on Mesa's software renderer that measures the CPU rasteriser, not a phone's
// GPU).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/RenderModule.h"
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
        state.counters["draw calls"] = backend->lastStats().drawCalls;
        state.counters["mesh draws"] = backend->lastStats().meshes;
        state.counters["meshes"] = static_cast<double>(frame.meshes.size());
        state.counters["samples"] = backend->samples();
    }
    backend.reset();
}
// The software renderer draws on threads of its own: the process's CPU time is the work of a frame, which
// wall time on a busy machine is not.
BENCHMARK(DrawTestLevelOffscreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The whole game offscreen on a scratch data folder, run on 60 Hz frames up to a moment of its opening.
struct GameScreen {
    engine::TemporaryFolder data{"chainshot-bench"};
    std::unique_ptr<app::GameSession> session;

    // `level` < 0: the first scene of the build list (empty: the game's); else that level of the game
    // scene, waiting for the aim.
    GameScreen(const std::string& buildList, int level, double seconds, std::optional<int> samples) {
        app::SessionOptions options;
        options.samples = samples;
        options.buildList = buildList;
        options.dataDir = data.path().string();
        options.display = app::Display::Offscreen;
        options.seed = 5;
        session = app::GameSession::Start(options);
        if (!session) return;
        bool loaded = false;
        if (level < 0) {
            loaded = session->LoadFirstScene(options);
        } else {
            session->settings().SetInt("current_level", level);
            session->settings().SetInt("FIRST_ENTRY", 1);
            loaded = session->world().scenes().LoadNow("Game");
        }
        if (!loaded) {
            session.reset();
            return;
        }
        for (double t = 0; t < seconds; t += 1 / 60.0) session->Frame(1 / 60.0f);
    }
};

// Draws the last gathered frame of the screen again and again, interface included; `samples` unset: the
// renderer's own multisampling (none on a software renderer).
void DrawGameScreen(benchmark::State& state, const std::string& buildList, int level, double seconds,
                    std::optional<int> samples = std::nullopt) {
    Log::SetEchoToStderr(false);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run to measure drawing");
        return;
    }
    GameScreen screen(buildList, level, seconds, samples);
    if (!screen.session) {
        state.SkipWithError("the game does not start offscreen");
        return;
    }
    RenderModule& render = screen.session->render();
    for (auto _ : state) {
        render.backend().Draw(render.lastFrame());
        glFinish();
    }
    state.counters["draw calls"] = render.backend().lastStats().drawCalls;
    state.counters["mesh draws"] = render.backend().lastStats().meshes;
    state.counters["meshes"] = static_cast<double>(render.lastFrame().meshes.size());
    if (auto* gl = dynamic_cast<GlRenderBackend*>(&render.backend()))
        state.counters["samples"] = gl->samples();
}

// The home screen: the menu of the scene-per-level game, over a spiral of 84 dominoes.
void DrawHomeScreenOffscreen(benchmark::State& state) {
    DrawGameScreen(state, "levels", -1, 1.0);
}
BENCHMARK(DrawHomeScreenOffscreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same with 4 samples a pixel, as a phone's GPU draws it.
void DrawHomeScreen4xOffscreen(benchmark::State& state) {
    DrawGameScreen(state, "levels", -1, 1.0, 4);
}
BENCHMARK(DrawHomeScreen4xOffscreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The game's own opening: its home screen over the first level.
void DrawGameStartOffscreen(benchmark::State& state) {
    DrawGameScreen(state, "", -1, 1.5);
}
BENCHMARK(DrawGameStartOffscreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Level 28: 29 dominoes, the most of any level.
void DrawLevel28Offscreen(benchmark::State& state) {
    DrawGameScreen(state, "", 28, 2.0);
}
BENCHMARK(DrawLevel28Offscreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
