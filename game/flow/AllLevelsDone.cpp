#include "game/flow/AllLevelsDone.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/flow/CameraController.h"

// Registers "AllLevelsDone" (name, fields, methods); called by RegisterGameTypes().
void RegisterAllLevelsDone() {
    engine::Register<AllLevelsDone>("AllLevelsDone")
        .Field("cameraController", &AllLevelsDone::cameraController)
        .Field("notice", &AllLevelsDone::notice)
        .Field("title", &AllLevelsDone::title);
}

void AllLevelsDone::OnEnable() {
    const CameraController* controller = cameraController.get();
    // The win has moved progress on already: the level just won is the one before the current one.
    const int levels = controller ? static_cast<int>(controller->levelTemplates.size()) : 0;
    showing_ = levels > 0 && controller->currentLevel == levels;
    if (notice) notice->SetActive(showing_);
    if (title) title->SetActive(!showing_);
    if (showing_)
        engine::Log::Info("AllLevelsDone: level " + std::to_string(levels - 1) +
                          " was the last; every level is done and random levels follow");
}
