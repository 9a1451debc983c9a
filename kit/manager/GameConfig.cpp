/*
 * Makes the canvas names, show switches and scene indices reachable by their string names through
 * the registry, and keeps the object that holds them alive across scene loads.
 */
#include "kit/manager/GameConfig.h"

#include "engine/reflect/Registry.h"

namespace Tamber::Manager {
// Registers "Tamber.Manager.GameConfig" (name, fields, methods); called by RegisterKitTypes().
void RegisterGameConfig() {
    engine::Register<GameConfig>("Tamber.Manager.GameConfig")
        .Field("mainCanvasName", &GameConfig::mainCanvasName)
        .Field("showCategory", &GameConfig::showCategory)
        .Field("categoryCanvasName", &GameConfig::categoryCanvasName)
        .Field("showList", &GameConfig::showList)
        .Field("listCanvasName", &GameConfig::listCanvasName)
        .Field("mainSceneIndex", &GameConfig::mainSceneIndex)
        .Field("gameSceneIndex", &GameConfig::gameSceneIndex)
        .Field("loadingSceneIndex", &GameConfig::loadingSceneIndex);
}

void GameConfig::Awake() {
    // Overriding replaces the base's Awake, so the singleton's own set-up runs only through this
    // call.
    Singleton::Awake();
    engine::DontDestroyOnLoad(gameObject());
}

}  // namespace Tamber::Manager
