/*
 * Mirrors the scene's domino line on Start when the flag asks for it, while Awake points the
 * shared instance at this component, replacing whichever one it held.
 */
#include "game/flow/GameMangaer.h"

#include "engine/reflect/Registry.h"
#include "game/flow/MirrorLine.h"

// Registers "GameMangaer" (name, fields, methods); called by RegisterGameTypes().
void RegisterGameMangaer() {
    engine::Register<GameMangaer>("GameMangaer")
        .Field("forthisLevel", &GameMangaer::forthisLevel)
        .Method("ForThisLevel", &GameMangaer::ForThisLevel);
}

void GameMangaer::Awake() {
    instance = this;
}

void GameMangaer::Start() {
    if (forthisLevel) ForThisLevel();
}

void GameMangaer::ForThisLevel() {
    MirrorDominoLine();
}
