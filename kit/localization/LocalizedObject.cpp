#include "kit/localization/LocalizedObject.h"

#include "engine/reflect/Registry.h"
#include "kit/localization/LocalizationManager.h"

namespace Tamber::Localization {
// Registers "Tamber.Localization.LocalizedObject" (name, fields, methods); called by RegisterKitTypes().
void RegisterLocalizedObject() {
    engine::Register<LocalizedObject>("Tamber.Localization.LocalizedObject")
        .Field("enObject", &LocalizedObject::enObject)
        .Field("cnObject", &LocalizedObject::cnObject);
}

void LocalizedObject::Start() {
    // Without a manager both variants stay as the scene has them.
    const LocalizationManager* manager = LocalizationManager::instance();
    if (!manager) return;
    const bool chinese = manager->isChinese();
    if (engine::GameObject* cn = cnObject.get()) cn->SetActive(chinese);
    if (engine::GameObject* en = enObject.get()) en->SetActive(!chinese);
}

}  // namespace Tamber::Localization
