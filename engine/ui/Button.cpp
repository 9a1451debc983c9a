#include "engine/ui/Button.h"

namespace engine {

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

}  // namespace engine
