#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::ShowGraphic() {
    if (Graphic* shown = graphic.get()) shown->SetEnabled(isOn);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn) return;
    isOn = on;
    ShowGraphic();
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
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    Press();
}

}  // namespace engine
