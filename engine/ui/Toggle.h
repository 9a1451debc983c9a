// An interface on/off switch: a click flips isOn, shows its graphic while on and raises onValueChanged.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

// `graphic` (a check mark, an "on" icon) is enabled exactly while isOn.
class Toggle final : public Selectable {
public:
    bool isOn = true;
    Ref<Graphic> graphic;
    ValueEvent<bool> onValueChanged;

    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // A click as from the player: flips isOn when active, enabled and interactable; false when not.
    bool Press();

    void OnEnable() override;
    void OnPointerClick(const PointerEventData& pointer) override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();
};

}  // namespace engine
