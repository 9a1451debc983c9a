/*
 * Keeps a target graphic's tint in step with a control's state. Pointer calls set or clear the
 * pressed flag and refresh at once, while LateUpdate refreshes every frame to catch changes of the
 * switch or of groups above. Disabling drops the press and removes the tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

// Registers "Selectable" (name, fields, methods); called by RegisterEngineTypes().
void RegisterSelectable() {
    Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("colorMultiplier", &Selectable::colorMultiplier);
}

bool Selectable::IsInteractable() const {
    // Groups are consulted only when the control's own switch is on.
    return interactable && CanvasGroup::EffectiveFor(gameObject()).interactable;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* graphic = targetGraphic.get()) return graphic;
    return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    pressed_ = true;
    RefreshTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    RefreshTint();
}

void Selectable::OnDisable() {
    // Cleared so that a control disabled while held does not come back looking pressed.
    pressed_ = false;
    if (Graphic* graphic = TargetGraphic(); graphic && transition == Transition::ColorTint) {
        graphic->SetStateTint({1, 1, 1, 1});
    }
}

void Selectable::RefreshTint() {
    if (transition != Transition::ColorTint) return;
    Graphic* graphic = TargetGraphic();
    if (!graphic) return;
    // Not being interactable wins over a held press.
    const Color state = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
    // Alpha is multiplied too: the default disabled alpha of 0.5 with a multiplier of 2 becomes 1.
    graphic->SetStateTint({state.r * colorMultiplier, state.g * colorMultiplier, state.b * colorMultiplier,
                           state.a * colorMultiplier});
}

}  // namespace engine
