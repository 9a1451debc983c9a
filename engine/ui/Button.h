// An interface button: a click (press and release on it) raises onClick while it is interactable.
#pragma once

#include "engine/events/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
public:
    EventList onClick;

    // A click as from the player: raises onClick when the button is active, enabled and interactable;
    // false when it is not.
    bool Press();
    void OnPointerClick(const PointerEventData& pointer) override;
};

}  // namespace engine
