// For level scenes built as scenes of their own: mirrors the scene's domino line when it starts, if asked.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameMangaer : public engine::Component {
public:
    static inline engine::Ref<GameMangaer> instance;  // the most recently created one

    bool forthisLevel = false;  // mirror this scene's domino line when it starts

    void Awake() override;
    void Start() override;

    // The mirror domino line, as CameraController::Setup lays it out.
    void ForThisLevel();
};
