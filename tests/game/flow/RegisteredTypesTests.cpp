// The game's component types and the scenario steps as the tests' main registers them through
// RegisterGameTypes() and app::RegisterScenarioSteps(): every one by name, and a second registration that
// changes nothing.
#include <gtest/gtest.h>

#include "app/ScenarioSteps.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "game/GameTypes.h"
#include "tests/support/RegisteredTypes.h"

namespace {

// Looks up component types and scenario steps by their literal names, then registers both sets a
// second time and compares the registry before and after. Registration must already have run when
// these tests start, since only the last one calls the registering functions itself.
const char* const kGameTypes[] = {
    "AdsManager",     "AdsTester",       "AllLevelsDone", "AudiSource",        "CameraController",
    "Detector",       "Domino.Gradient", "GameMangaer",   "GameStarter",       "GameUI",
    "InputControls",  "LevelController", "LevelHints",    "LevelListPages",    "LevelText",
    "LoseReason",     "MouseFollow",     "PlayerControl", "RandomSkyboxColor", "RayCastReflection",
    "RouteGhost",     "ShadowLifeTime",  "StarRow",       "StartScene",        "obstacleMovement",
    "takeScreenShot",
};

const char* const kScenarioSteps[] = {
    "call",        "loadScene",   "androidMessage", "timeScale", "note",  "pause", "resume",
    "pointerDown", "pointerMove", "pointerUp",      "keyDown",   "keyUp", "press", "dragSlider",
};

TEST(RegisteredTypes, EveryGameComponentIsRegisteredAndMadeByName) {
    // A failed lookup ends the test here, before any of the game's names are tried.
    ASSERT_NE(engine::Registry::Find("Tamber.Manager.TamberManager"), nullptr);  // the kit's come first
    registrytest::ExpectMadeByName(kGameTypes);
}

TEST(RegisteredTypes, EveryScenarioStepIsRegistered) {
    for (const char* kind : kScenarioSteps) EXPECT_NE(app::ScenarioSteps::Find(kind), nullptr) << kind;
}

TEST(RegisteredTypes, RegisteringTheGameAgainChangesNothing) {
    const auto before = engine::Registry::All();
    // Find gives a pointer to the handler, so the comparison at the end shows that the step was
    // not replaced, which a lookup by name alone would miss.
    const app::ScenarioSteps::Handler* press = app::ScenarioSteps::Find("press");
    // The capture has to exist before the second registration, or an error logged by it would not
    // be counted.
    engine::LogCapture log;
    RegisterGameTypes();
    app::RegisterScenarioSteps();
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(engine::Registry::All(), before);
    EXPECT_EQ(app::ScenarioSteps::Find("press"), press);
}

}  // namespace
