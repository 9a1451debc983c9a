/*
 * Turns the primary button and pointer position into down, drag, up and click calls on one
 * Selectable. EarlyUpdate raycasts at the press, climbs from the hit graphic to its control and
 * holds that in pressed_ until the release, when a second raycast decides whether it was a click.
 * pressTaken_ outlives pressed_ until the next press, so code running later in the release frame
 * can still ask about it.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTraversal.h"

namespace engine {
namespace {

class HitVisitor final : public UiVisitor {
public:
    explicit HitVisitor(const Vector2& point) : point_(point) {}
    void Visit(Graphic& graphic, const UiNodeState& state) override {
        if (!graphic.raycastTarget || !state.group.blocksRaycasts) return;
        const glm::mat2 linear{Vector2(state.toScreen[0]), Vector2(state.toScreen[1])};
        // A graphic scaled to nothing has no inverse matrix and cannot be hit.
        if (std::abs(glm::determinant(linear)) < 1e-12f) return;
        // Taking the point into the graphic's own space lets a rotated or scaled rectangle be
        // tested as an upright one.
        const Vector2 local = glm::inverse(linear) * (point_ - Vector2(state.toScreen[3]));
        if (state.rect.Contains(local)) top = &graphic;  // later ones draw on top
    }
    Graphic* top = nullptr;

private:
    Vector2 point_;
};

EventSystem* gCurrent = nullptr;

}  // namespace

EventSystem::EventSystem() {
    gCurrent = this;
}

EventSystem::~EventSystem() {
    // An older event system that goes away must not unregister a newer one.
    if (gCurrent == this) gCurrent = nullptr;
}

EventSystem* EventSystem::Current() {
    return gCurrent;
}

bool EventSystem::PressTakenByControl() {
    return gCurrent && gCurrent->pressTaken_;
}

Graphic* EventSystem::Raycast(World& world, const Vector2& screenPoint) {
    UiTraversal::CollectCanvases(world, canvases_);
    HitVisitor visitor(screenPoint);
    for (Canvas* canvas : canvases_) UiTraversal::Walk(*canvas, visitor);
    canvases_.clear();
    return visitor.top;
}

Selectable* EventSystem::ControlFor(Graphic* graphic) {
    if (!graphic) return nullptr;
    for (Transform* t = &graphic->transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* control = dynamic_cast<Selectable*>(component.get());
            // The climb ends here even if the control is not interactable, so a greyed-out button
            // does not pass its press to a control above it.
            if (control && control->isActiveAndEnabled()) return control;
        }
    }
    return nullptr;
}

void EventSystem::EarlyUpdate(World& world) {
    const Vector2 position(Input::mousePosition());
    PointerEventData pointer;
    pointer.position = position;

    if (Input::GetMouseButtonDown(0)) {
        // A new press while a control is still held ends the old one without a click.
        if (Selectable* previous = pressed_.get()) previous->OnPointerUp(pointer);
        pressed_.Reset();
        pressTaken_ = false;
        pointer.hit = Raycast(world, position);
        pointer.pressPosition = position;
        Selectable* control = ControlFor(pointer.hit);
        if (control && control->IsInteractable()) {
            pressed_ = control;
            pressTaken_ = true;
            pressPosition_ = position;
            // Starting from the press position keeps the press frame itself from sending a drag.
            lastPosition_ = position;
            control->OnPointerDown(pointer);
        }
    }

    Selectable* held = pressed_.get();
    // The release frame is left to the block below, which sends the last movement before the
    // release.
    if (held && Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0) && position != lastPosition_) {
        pointer.pressPosition = pressPosition_;
        lastPosition_ = position;
        if (held->isActiveAndEnabled() && held->IsInteractable()) held->OnDrag(pointer);
    }

    if (Input::GetMouseButtonUp(0) && pressed_.get()) {
        Selectable* control = pressed_.get();
        // Cleared before the callbacks, so pressed() is already empty while they run.
        pressed_.Reset();
        pointer.pressPosition = pressPosition_;
        if (position != lastPosition_ && control->isActiveAndEnabled() && control->IsInteractable()) {
            control->OnDrag(pointer);
        }
        pointer.hit = Raycast(world, position);
        // Sent even if the control was disabled meanwhile, to match its OnPointerDown. A press on
        // one button released over another ends here, without a click.
        control->OnPointerUp(pointer);
        if (ControlFor(pointer.hit) == control && control->isActiveAndEnabled() &&
            control->IsInteractable()) {
            control->OnPointerClick(pointer);
        }
    }
}

}  // namespace engine
