// Test entry point, built once per layer (CHAINSHOT_TEST_LAYER: 0 engine, 1 kit, 2 game, 3 app runners):
// registers the component types of the layers the test program links, starts every test from a fresh
// engine, and keeps the engine log quiet unless a test asks for it.
#include <gtest/gtest.h>

#include "engine/EngineState.h"
#include "engine/EngineTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#if CHAINSHOT_TEST_LAYER >= 1
#include "kit/KitState.h"
#include "kit/KitTypes.h"
#endif
#if CHAINSHOT_TEST_LAYER >= 2
#include "game/GameTypes.h"
#endif
#if CHAINSHOT_TEST_LAYER >= 3
#include "app/ScenarioSteps.h"
#endif

namespace {

// Before each test (and before its fixture is made): the engine's globals (the Android side uninstalled
// among them) and the kit's static events as a new process has them, so a test's fixture need not undo
// them and a program run whole gives what one process per test gives.
class FreshEngine : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::ResetEngineState();
#if CHAINSHOT_TEST_LAYER >= 1
        Tamber::ResetKitState();
#endif
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetEchoToStderr(false);
    engine::Assets::SetBuiltInFolders(CHAINSHOT_ASSET_DIR, {CHAINSHOT_EXTRA_ASSET_DIR});
    engine::RegisterEngineTypes();
#if CHAINSHOT_TEST_LAYER >= 1
    Tamber::RegisterKitTypes();
#endif
#if CHAINSHOT_TEST_LAYER >= 2
    RegisterGameTypes();
#endif
#if CHAINSHOT_TEST_LAYER >= 3
    app::RegisterScenarioSteps();
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngine);
    return RUN_ALL_TESTS();
}
