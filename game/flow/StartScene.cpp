#include "game/flow/StartScene.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/LevelScenes.h"

// Registers "StartScene" (name, fields, methods); called by RegisterGameTypes().
void RegisterStartScene() {
    engine::Register<StartScene>("StartScene");
}

void StartScene::Start() {
    // Only a level scene is ever loaded from here, so this scene never loads itself again.
    const std::optional<int> scene = LevelScenes::BuildIndexOf(LevelScenes::StoredLevel());
    if (!scene) {
        engine::Log::Error("StartScene: the build list holds no level scene to load");
        return;
    }
    engine::SceneManager::LoadScene(*scene);
}
