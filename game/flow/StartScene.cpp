#include "game/flow/StartScene.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/Progress.h"

namespace {
const bool registered = engine::Register<StartScene>("StartScene");
}  // namespace

void StartScene::Start() {
    // An index beyond the build list is logged by the scene manager and the start scene stays.
    engine::SceneManager::LoadScene(Progress::Get(Progress::LEVEL, 1));
}
