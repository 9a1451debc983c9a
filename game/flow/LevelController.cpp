#include "game/flow/LevelController.h"

#include <string>

#include "engine/reflect/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/CameraController.h"
#include "kit/audio/AudioPlayer.h"

// Registers "LevelController" (name, fields, methods); called by RegisterGameTypes().
void RegisterLevelController() {
    engine::Register<LevelController>("LevelController")
        .Field("button", &LevelController::button)
        .Field("lockIcon", &LevelController::lockIcon)
        .Field("levelIndex", &LevelController::levelIndex)
        .Field("cameraController", &LevelController::cameraController)
        .Field("index", &LevelController::index)
        .Method("OnClick", &LevelController::OnClick);
}

void LevelController::Setup(CameraController* controller, int levelIndexFromZero, int progress) {
    cameraController = controller;
    index = levelIndexFromZero;
    // The first level is always open.
    const bool locked = index > 0 && index > progress;
    if (button) button->interactable = !locked;
    if (lockIcon) lockIcon->SetActive(locked);
    if (levelIndex) {
        levelIndex->gameObject().SetActive(!locked);
        if (!locked) levelIndex->text = std::to_string(index + 1);
    }
}

void LevelController::OnClick() {
    using Tamber::Audio::AudioPlayer;
    if (AudioPlayer::IsInstanceExists()) AudioPlayer::instance()->PlaySFXWithRandomPitch(0.8f, 1.0f);
    if (CameraController* controller = cameraController.get()) controller->SelectLevel(index);
}
