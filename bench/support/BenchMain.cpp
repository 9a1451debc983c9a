// Benchmark entry point: registers every component type and scenario step, then runs the benchmarks.
#include <benchmark/benchmark.h>

#include "app/ScenarioSteps.h"
#include "engine/EngineTypes.h"
#include "engine/assets/Assets.h"
#include "game/GameTypes.h"
#include "kit/KitTypes.h"

int main(int argc, char** argv) {
    engine::Assets::SetBuiltInFolders(CHAINSHOT_ASSET_DIR, {CHAINSHOT_EXTRA_ASSET_DIR});
    engine::RegisterEngineTypes();
    Tamber::RegisterKitTypes();
    RegisterGameTypes();
    app::RegisterScenarioSteps();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
