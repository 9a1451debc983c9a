#include "game/flow/GameMangaer.h"

#include "engine/reflect/Registry.h"
#include "game/flow/MirrorLine.h"

namespace {
const bool registered = engine::Register<GameMangaer>("GameMangaer")
                            .Field("forthisLevel", &GameMangaer::forthisLevel)
                            .Method("ForThisLevel", &GameMangaer::ForThisLevel);
}  // namespace

void GameMangaer::Awake() {
    instance = this;
}

void GameMangaer::Start() {
    if (forthisLevel) ForThisLevel();
}

void GameMangaer::ForThisLevel() {
    MirrorDominoLine();
}
