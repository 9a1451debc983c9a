// A group of interface elements with a shared alpha, an interactable switch and a blocks-input switch.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class GameObject;

// What the groups at and above an object make of it.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Enabled groups combine downwards: alphas multiply, and the switches hold only when every group says so.
// A group with ignoreParentGroups starts afresh from its own values.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // This group on top of what it inherits (alpha clamped to 0..1).
    GroupState Apply(const GroupState& inherited) const;
    // The combined state of the enabled groups on the object and its ancestors.
    static GroupState EffectiveFor(const GameObject& object);
};

}  // namespace engine
