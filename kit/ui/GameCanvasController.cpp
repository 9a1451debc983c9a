/*
 * Turns the game's events into changes of the engine's time scale and into result popups. The same
 * handlers can be reached in two ways: through GameEvent while the component is enabled, and by
 * their registered names. Pausing sets the scale to 0, while resuming, restarting and quitting set
 * it back to 1. Winning and losing leave the scale alone and only ask the canvas controller beside
 * this component for a popup.
 */
#include "kit/ui/GameCanvasController.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "kit/audio/AudioPlayer.h"
#include "kit/manager/GameConfig.h"
#include "kit/manager/GameEvent.h"
#include "kit/ui/TweeningCanvasController.h"

namespace Tamber::UI {
namespace {
using Manager::GameEvent;
}  // namespace

// Registers "Tamber.UI.GameCanvasController" (name, fields, methods); called by RegisterKitTypes().
void RegisterGameCanvasController() {
    engine::Register<GameCanvasController>("Tamber.UI.GameCanvasController")
        .Method("QuitGame", &GameCanvasController::QuitGame)
        .Method("PauseGame", &GameCanvasController::PauseGame)
        .Method("ResumeGame", &GameCanvasController::ResumeGame)
        .Method("RestartGame", &GameCanvasController::RestartGame)
        .Method("ClaimAward", &GameCanvasController::ClaimAward)
        .Method("DoubleClaimAward", &GameCanvasController::DoubleClaimAward)
        .Method("ContinueGameWithCoin", &GameCanvasController::ContinueGameWithCoin)
        .Method("ContinueGameWithVideo", &GameCanvasController::ContinueGameWithVideo)
        .Method("OnGameWin", &GameCanvasController::OnGameWin)
        .Method("OnGameLose", &GameCanvasController::OnGameLose);
}

// Each Add here needs its matching Remove in OnDisable; a handler missing there would still react
// to events after the component is disabled.
void GameCanvasController::OnEnable() {
    GameEvent::GamePaused.Add(this, &GameCanvasController::PauseGame);
    GameEvent::GameResumed.Add(this, &GameCanvasController::ResumeGame);
    GameEvent::GameRestarted.Add(this, &GameCanvasController::RestartGame);
    GameEvent::GameWin.Add(this, &GameCanvasController::OnGameWin);
    GameEvent::GameLose.Add(this, &GameCanvasController::OnGameLose);
}

void GameCanvasController::OnDisable() {
    GameEvent::GamePaused.Remove(this, &GameCanvasController::PauseGame);
    GameEvent::GameResumed.Remove(this, &GameCanvasController::ResumeGame);
    GameEvent::GameRestarted.Remove(this, &GameCanvasController::RestartGame);
    GameEvent::GameWin.Remove(this, &GameCanvasController::OnGameWin);
    GameEvent::GameLose.Remove(this, &GameCanvasController::OnGameLose);
}

// Without a GameConfig nothing happens at all, so the time scale stays as it was. Otherwise the
// scale goes back to 1 before the scene load, because quitting from a pause would leave it at 0.
void GameCanvasController::QuitGame() {
    Manager::GameConfig* config = Manager::GameConfig::instance();
    if (!config) return;
    engine::Time::SetTimeScale(1);
    if (Audio::AudioPlayer::IsInstanceExists()) Audio::AudioPlayer::instance()->PlaySFX(1.0f);
    engine::SceneManager::LoadScene(config->loadingSceneIndex);
}

// Pauses are not counted: after two pauses a single resume sets the scale back to 1.
void GameCanvasController::PauseGame() {
    engine::Time::SetTimeScale(0);
}

void GameCanvasController::ResumeGame() {
    engine::Time::SetTimeScale(1);
}

void GameCanvasController::RestartGame() {
    engine::Time::SetTimeScale(1);
}

// The popup is found by its key, "Win" here and "Lose" below; an object without a
// TweeningCanvasController shows none.
void GameCanvasController::OnGameWin() {
    if (auto* controller = GetComponent<TweeningCanvasController>()) controller->PopupCanvas("Win");
}

void GameCanvasController::OnGameLose() {
    if (auto* controller = GetComponent<TweeningCanvasController>()) controller->PopupCanvas("Lose");
}

}  // namespace Tamber::UI
