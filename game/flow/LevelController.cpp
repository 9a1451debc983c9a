/*
 * Draws one level icon from the player's progress and turns its presses into a level choice or a
 * refusal. Setup must run first: it stores the controller, index and lock state that the two press
 * handlers rely on. OnClick hands the index to the controller, while OnLockedClick acts only on a
 * locked icon and answers with a sound and a shake.
 */
#include "game/flow/LevelController.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/reflect/Registry.h"
#include "engine/scene/World.h"
#include "engine/tween/WorldTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/CameraController.h"
#include "game/flow/LevelStars.h"
#include "game/flow/StarRow.h"
#include "kit/audio/AudioPlayer.h"

// Registers "LevelController" (name, fields, methods); called by RegisterGameTypes().
void RegisterLevelController() {
    engine::Register<LevelController>("LevelController")
        .Field("button", &LevelController::button)
        .Field("lockIcon", &LevelController::lockIcon)
        .Field("levelIndex", &LevelController::levelIndex)
        .Field("cameraController", &LevelController::cameraController)
        .Field("index", &LevelController::index)
        .Field("finishedMark", &LevelController::finishedMark)
        .Field("reachedMark", &LevelController::reachedMark)
        .Field("stars", &LevelController::stars)
        .Method("OnClick", &LevelController::OnClick)
        .Method("OnLockedClick", &LevelController::OnLockedClick);
}

namespace {
// The shake makes three full swings in 0.4 seconds; 12 degrees is the limit that the fading swing
// stays under.
constexpr float kShakeSeconds = 0.4f;
constexpr float kShakeDegrees = 12.0f;
constexpr float kShakeSwings = 3.0f;
}  // namespace

void LevelController::Setup(CameraController* controller, int levelIndexFromZero, int progress) {
    cameraController = controller;
    index = levelIndexFromZero;
    // The first level is always open.
    const bool locked = index > 0 && index > progress;
    locked_ = locked;
    // A locked level does not look up its stars, so stars stored earlier cannot show on it.
    const int best = locked ? 0 : LevelStars::Best(index);
    // With progress 3, level 1 counts as finished even without stars, while level 3 needs at least
    // one star.
    if (finishedMark) finishedMark->SetActive(!locked && (index < progress || best > 0));
    if (stars) stars->Show(best);
    if (reachedMark) reachedMark->SetActive(index == progress);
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

void LevelController::OnLockedClick() {
    using Tamber::Audio::AudioPlayer;
    if (!locked_) return;
    if (AudioPlayer::IsInstanceExists()) AudioPlayer::instance()->PlaySFXWithRandomPitch(0.45f, 0.5f);
    // The tween holds a reference it can check, because the icon may be gone before the shake
    // ends.
    const engine::Ref<engine::GameObject> icon(&gameObject());
    engine::Tweens(world())
        .Float(0, 1, kShakeSeconds,
               [icon](float t) {
                   if (!icon) return;
                   // The factor (1 - t) shrinks the swing to zero, so the icon ends upright. At t
                   // = 1/12 the sine is 1 and the angle is 12 * 11/12 = 11 degrees.
                   const float swing = std::sin(t * kShakeSwings * 2 * std::numbers::pi_v<float>) * (1 - t);
                   icon->transform().SetLocalEulerAngles(engine::Vector3(0, 0, kShakeDegrees * swing));
               })
        .SetEase(engine::Ease::Linear)
        .SetUnscaled()
        .SetLifetime(lifetime());
}
