#include "kit/localization/LocalizedText.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "kit/localization/LocalizationManager.h"

namespace Tamber::Localization {
// Registers "Tamber.Localization.LocalizedText" (name, fields, methods); called by RegisterKitTypes().
void RegisterLocalizedText() {
    engine::Register<LocalizedText>("Tamber.Localization.LocalizedText").Field("key", &LocalizedText::key);
}

void LocalizedText::Awake() {
    if (LocalizationManager* manager = LocalizationManager::instance(); manager && manager->isReady())
        SetLabel();
}

void LocalizedText::Start() {
    StartRoutine(Apply());
}

void LocalizedText::SetLabel() {
    engine::Text* label = GetComponent<engine::Text>();
    if (!label || key.empty()) return;
    if (LocalizationManager* manager = LocalizationManager::instance())
        label->text = manager->GetLocalizedValue(key);
}

engine::Routine LocalizedText::Apply() {
    // A manager that never becomes ready keeps this waiting, and the label as authored.
    while (LocalizationManager::IsInstanceExists() && !LocalizationManager::instance()->isReady()) {
        co_await engine::WaitForEndOfFrame();
    }
    SetLabel();
}

}  // namespace Tamber::Localization
