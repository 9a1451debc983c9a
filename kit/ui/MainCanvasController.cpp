/*
 * Leads the player from the menu to the game scene through up to two optional screens, category
 * and list. The flags showCategory and showList in GameConfig decide which screens are visited,
 * and the handlers read them afresh on each press. Choices are announced through GameEvent before
 * the next canvas or scene is asked for. Going back follows the same flags in reverse.
 */
#include "kit/ui/MainCanvasController.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "kit/audio/AudioPlayer.h"
#include "kit/bridge/AdsManager.h"
#include "kit/manager/GameConfig.h"
#include "kit/manager/GameEvent.h"
#include "kit/ui/TweeningCanvasController.h"

namespace Tamber::UI {
namespace {
using Manager::GameConfig;
using Manager::GameEvent;

// The existence check comes first, so a scene without an audio player stays silent and the handler
// carries on.
void Click() {
    if (Audio::AudioPlayer::IsInstanceExists()) Audio::AudioPlayer::instance()->PlaySFX(1.0f);
}
}  // namespace

// Registers "Tamber.UI.MainCanvasController" (name, fields, methods); called by RegisterKitTypes().
void RegisterMainCanvasController() {
    engine::Register<MainCanvasController>("Tamber.UI.MainCanvasController")
        .Method("StartGame", &MainCanvasController::StartGame)
        .Method("CloseCategory", &MainCanvasController::CloseCategory)
        .Method("SelectCategory", &MainCanvasController::SelectCategory)
        .Method("CloseList", &MainCanvasController::CloseList)
        .Method("SelectList", &MainCanvasController::SelectList);
}

// Looked up once and kept as a reference; Switch does nothing when the object has no such
// controller.
void MainCanvasController::Awake() {
    tweeningCanvasController = GetComponent<TweeningCanvasController>();
}

void MainCanvasController::Start() {
    if (Bridge::AdsManager::IsInstanceExists()) Bridge::AdsManager::instance()->HideBannerAd();
}

void MainCanvasController::Switch(const std::string& key) {
    if (TweeningCanvasController* controller = tweeningCanvasController.get()) controller->SwitchCanvas(key);
}

// Without a GameConfig there is neither click nor event. The category screen comes first when both
// flags are set; with only showList set the list opens at once, and with neither the game scene
// loads directly.
void MainCanvasController::StartGame() {
    GameConfig* config = GameConfig::instance();
    if (!config) return;
    Click();
    GameEvent::GameStarted.Raise();
    if (config->showCategory)
        Switch(config->categoryCanvasName);
    else if (config->showList)
        Switch(config->listCanvasName);
    else
        engine::SceneManager::LoadScene(config->gameSceneIndex);
}

// Without a GameConfig the button still clicks but goes nowhere.
void MainCanvasController::CloseCategory() {
    Click();
    if (GameConfig* config = GameConfig::instance()) Switch(config->mainCanvasName);
}

// Without a GameConfig the choice is still announced, but no canvas or scene follows.
void MainCanvasController::SelectCategory(int index) {
    Click();
    GameEvent::CategorySelected.Raise(index);
    GameConfig* config = GameConfig::instance();
    if (!config) return;
    if (config->showList)
        Switch(config->listCanvasName);
    else
        engine::SceneManager::LoadScene(config->gameSceneIndex);
}

// Steps back to the screen that led here: the category canvas if that step is in use, otherwise
// the main one.
void MainCanvasController::CloseList() {
    GameConfig* config = GameConfig::instance();
    if (!config) return;
    Click();
    Switch(config->showCategory ? config->categoryCanvasName : config->mainCanvasName);
}

// The index is passed to the listeners as given. The banner that Start hid is asked for again just
// before the game scene loads.
void MainCanvasController::SelectList(int index) {
    GameConfig* config = GameConfig::instance();
    if (!config) return;
    Click();
    GameEvent::ListSelected.Raise(index);
    if (Bridge::AdsManager::IsInstanceExists()) Bridge::AdsManager::instance()->ShowBannerAd(0);
    engine::SceneManager::LoadScene(config->gameSceneIndex);
}

}  // namespace Tamber::UI
