#include "kit/manager/GameConfig.h"

#include "engine/reflect/Registry.h"

namespace Tamber::Manager {
namespace {
const bool registered = engine::Register<GameConfig>("Tamber.Manager.GameConfig")
                            .Field("mainCanvasName", &GameConfig::mainCanvasName)
                            .Field("showCategory", &GameConfig::showCategory)
                            .Field("categoryCanvasName", &GameConfig::categoryCanvasName)
                            .Field("showList", &GameConfig::showList)
                            .Field("listCanvasName", &GameConfig::listCanvasName)
                            .Field("mainSceneIndex", &GameConfig::mainSceneIndex)
                            .Field("gameSceneIndex", &GameConfig::gameSceneIndex)
                            .Field("loadingSceneIndex", &GameConfig::loadingSceneIndex);
}  // namespace

void GameConfig::Awake() {
    Singleton::Awake();
    engine::DontDestroyOnLoad(gameObject());
}

}  // namespace Tamber::Manager
