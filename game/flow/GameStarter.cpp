#include "game/flow/GameStarter.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/Progress.h"
#include "game/flow/RequestedLevel.h"

// Registers "GameStarter" (name, fields, methods); called by RegisterGameTypes().
void RegisterGameStarter() {
    engine::Register<GameStarter>("GameStarter");
}

void GameStarter::Start() {
    if (RequestedLevel::Get()) {
        // A level asked for by number opens at once, and the stored progress stays as it is.
        Progress::Set(Progress::FIRST_ENTRY, 1);
    } else {
        // Not flushed: the game scene's level set-up flushes.
        Progress::Set(Progress::CURRENT_LEVEL, Progress::GetLevel(Progress::LEVEL));
        Progress::Set(Progress::FIRST_ENTRY, 0);
    }
    engine::SceneManager::LoadScene("Game");
}
