#include "engine/ui/Button.h"

#include "engine/reflect/Registry.h"

namespace engine {

// Registers "Button" (name, fields, methods); called by RegisterEngineTypes().
void RegisterButton() {
    Register<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick);
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

}  // namespace engine
