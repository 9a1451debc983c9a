/*
 * Keeps an on/off state, the enabled state of an optional graphic and a change event in step, with
 * clicks and calls from code all passing through Set.
 */
#include "engine/ui/Toggle.h"

#include "engine/reflect/Registry.h"

namespace engine {

// Registers "Toggle" (name, fields, methods); called by RegisterEngineTypes().
void RegisterToggle() {
    Register<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* shown = graphic.get()) shown->SetEnabled(isOn);
}

void Toggle::Set(bool on, bool notify) {
    // Setting the same state again raises no event and leaves the graphic alone.
    if (on == isOn) return;
    isOn = on;
    ShowGraphic();
    // Raised last, so listeners see the new isOn and the updated graphic.
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

bool Toggle::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    SetIsOn(!isOn);
    return true;
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // isOn may have been written straight to the field, which does not touch the graphic.
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    Press();
}

}  // namespace engine
