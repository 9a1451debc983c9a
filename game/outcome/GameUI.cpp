/*
 * Records whether the level is won or lost, switches the ball's three control components, and
 * moves between level scenes. Detector calls LevelComplete or LevelFail and reads the flags they
 * set to stop its timers. Play switches the ball on, while HoldBall suspends it and later restores
 * what it found. Retry and Home load the active scene again; Next loads the scene of the following
 * level.
 */
#include "game/outcome/GameUI.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/ball/InputControls.h"
#include "game/ball/PlayerControl.h"
#include "game/ball/RayCastReflection.h"
#include "game/flow/LevelScenes.h"
#include "game/outcome/AdsManager.h"
#include "kit/manager/GameEvent.h"

// Registers "GameUI" (name, fields, methods); called by RegisterGameTypes().
void RegisterGameUI() {
    engine::Register<GameUI>("GameUI")
        .Field("LevelCompletePanel", &GameUI::LevelCompletePanel)
        .Field("LevelFailPanel", &GameUI::LevelFailPanel)
        .Field("TitlePanel", &GameUI::TitlePanel)
        .Field("InGamePanel", &GameUI::InGamePanel)
        .Field("player", &GameUI::player)
        .Field("levelNumber", &GameUI::levelNumber)
        .Field("gameWin", &GameUI::gameWin)
        .Field("gameLose", &GameUI::gameLose)
        .Method("LevelComplete", &GameUI::LevelComplete)
        .Method("LevelFail", &GameUI::LevelFail)
        .Method("Play", &GameUI::Play)
        .Method("Retry", &GameUI::Retry)
        .Method("Next", &GameUI::Next)
        .Method("Home", &GameUI::Home);
}

void GameUI::Awake() {
    instance = this;
    if (levelValue > 1) {
        if (TitlePanel) TitlePanel->SetActive(false);
        SwitchOnBall();
    }
}

void GameUI::LevelComplete() {
    Tamber::Manager::GameEvent::GameWin.Raise();
    gameWin = true;
}

void GameUI::LevelFail() {
    Tamber::Manager::GameEvent::GameLose.Raise();
    gameLose = true;
}

void GameUI::Play() {
    SwitchOnBall();
}

void GameUI::SwitchOnBall() {
    engine::GameObject* ball = player.get();
    if (!ball) {
        engine::Log::Error("GameUI: no player object to switch on");
        return;
    }
    // A part the ball lacks is passed over, so the others are still switched on.
    if (auto* c = ball->GetComponent<PlayerControl>()) c->SetEnabled(true);
    if (auto* c = ball->GetComponent<InputControls>()) c->SetEnabled(true);
    if (auto* c = ball->GetComponent<RayCastReflection>()) c->SetEnabled(true);
}

void GameUI::HoldBall(bool hold) {
    engine::GameObject* ball = player.get();
    // A repeated hold must stop here: a second pass would save the parts as already off, and the
    // release would then leave them off.
    if (!ball || hold == held_) return;
    held_ = hold;
    // The order must match the slots of heldEnabled_, which carry each part's state from the hold
    // to the release.
    engine::Component* parts[] = {ball->GetComponent<PlayerControl>(), ball->GetComponent<InputControls>(),
                                  ball->GetComponent<RayCastReflection>()};
    for (size_t i = 0; i < 3; ++i) {
        if (!parts[i]) continue;
        if (hold) {
            heldEnabled_[i] = parts[i]->enabled();
            parts[i]->SetEnabled(false);
        } else if (heldEnabled_[i]) {
            // A part that was off before the hold stays off: saved states true, true, false bring
            // back the first two only.
            parts[i]->SetEnabled(true);
        }
    }
}

void GameUI::Retry() {
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneIndex());
    if (TitlePanel) TitlePanel->SetActive(false);
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowAds();
}

void GameUI::Next() {
    // Only from a level scene to the level scene after it; the last level has nowhere further to go.
    const std::optional<int> level = LevelScenes::LevelAt(engine::SceneManager::ActiveSceneIndex());
    if (!level) {
        engine::Log::Error("GameUI: Next outside a level scene; staying");
        return;
    }
    // Looked up by level number, because a scene's build index need not equal its level. Leaving
    // here when there is none also keeps this method from storing a level that has no scene.
    const std::optional<int> next = LevelScenes::BuildIndexOf(*level + 1);
    if (!next) {
        engine::Log::Info("GameUI: this is the last level; there is no next scene");
        return;
    }
    // A level that cannot be stored has been logged; the next level opens all the same.
    (void)LevelScenes::StoreLevel(*level + 1);
    engine::SceneManager::LoadScene(*next);
}

// Reloads the same scene as Retry, but asks for the title panel to be shown and requests no
// advert.
void GameUI::Home() {
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneIndex());
    if (TitlePanel) TitlePanel->SetActive(true);
}
