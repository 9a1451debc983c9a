// Set-up shared by every fuzz target, under libFuzzer and in the corpus replay: the component types and
// scenario steps are registered once, as the launcher does, before the first input.
#include "app/ScenarioSteps.h"
#include "engine/EngineTypes.h"
#include "game/GameTypes.h"
#include "kit/KitTypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::RegisterEngineTypes();
    Tamber::RegisterKitTypes();
    RegisterGameTypes();
    app::RegisterScenarioSteps();
    return 0;
}
