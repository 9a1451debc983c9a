#include "kit/ui/BackKeyController.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/CanvasGroup.h"

namespace Tamber::UI {

// Registers "Tamber.UI.BackKeyController" (name, fields, methods); called by RegisterKitTypes().
void RegisterBackKeyController() {
    engine::Register<BackKeyController>("Tamber.UI.BackKeyController")
        .Field("backButtons", &BackKeyController::backButtons)
        .Field("leaveFrom", &BackKeyController::leaveFrom)
        .Method("OnBack", &BackKeyController::OnBack);
}

void BackKeyController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBack();
}

void BackKeyController::OnBack() {
    for (const engine::Ref<engine::Button>& button : backButtons) {
        if (engine::Button* shown = button.get(); shown && shown->isActiveAndEnabled()) {
            shown->Press();
            return;
        }
    }
    engine::GameObject* screen = leaveFrom.get();
    if (screen && screen->activeInHierarchy() && engine::CanvasGroup::EffectiveFor(*screen).interactable)
        engine::Application::Quit();
}

}  // namespace Tamber::UI
