/*
 * Combines the group settings along an object's ancestor chain into one GroupState. EffectiveFor
 * first finds where inheritance begins, then runs Apply from there down to the object, feeding
 * each result into the next.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Registers "CanvasGroup" (name, fields, methods); called by RegisterEngineTypes().
void RegisterCanvasGroup() {
    Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// With an inherited alpha of 0.5, an own alpha of 0.4 gives 0.2, or stays 0.4 when
// ignoreParentGroups is set.
GroupState CanvasGroup::Apply(const GroupState& inherited) const {
    const float own = std::clamp(alpha, 0.0f, 1.0f);
    if (ignoreParentGroups) return {own, interactable, blocksRaycasts};
    return {inherited.alpha * own, inherited.interactable && interactable,
            inherited.blocksRaycasts && blocksRaycasts};
}

GroupState CanvasGroup::EffectiveFor(const GameObject& object) {
    // Walk up to the nearest group that ignores its parents, then combine downwards.
    const Transform* stop = nullptr;
    for (const Transform* t = &object.transform(); t && !stop; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            // A disabled group cannot cut the chain. When no group does, stop remains null and the
            // chain below runs on towards the root.
            if (group && group->enabled() && group->ignoreParentGroups) stop = t;
        }
    }
    GroupState state;
    // Collect the chain top-down without allocating for the common shallow case.
    const Transform* chain[64];
    int depth = 0;
    for (const Transform* t = &object.transform(); t && depth < 64; t = t->parent()) {
        chain[depth++] = t;
        if (t == stop) break;
    }
    for (int i = depth - 1; i >= 0; --i) {
        // Several groups on one object combine in component order, and one that ignores its
        // parents also drops what earlier components gave.
        for (const auto& component : chain[i]->gameObject().components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group && group->enabled()) state = group->Apply(state);
        }
    }
    return state;
}

}  // namespace engine
