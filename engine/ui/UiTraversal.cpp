/*
 * Gathers the canvases to draw and hands each one's graphics to a visitor, a parent's before its
 * children's. Placement, rectangle and group state travel down by value: each child gets a copy
 * worked out from its parent's, so one sibling's state can't leak into the next. CollectCanvases
 * and Walk keep nothing between calls, so both can run afresh each frame.
 */
#include "engine/ui/UiTraversal.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

void FindCanvases(const GameObject& object, std::vector<Canvas*>& out) {
    if (!object.activeInHierarchy()) return;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        // A disabled canvas ends the search as well, so a canvas nested under it is not collected
        // either.
        if (canvas->enabled()) out.push_back(canvas);
        return;  // canvases below belong to this one
    }
    for (const Transform* child : object.transform().children()) FindCanvases(child->gameObject(), out);
}

// Folds the object's enabled groups into the inherited state in component order, each Apply
// working on the result of the one before. Without a group the state comes back unchanged.
GroupState ApplyGroups(const GameObject& object, GroupState state) {
    for (const auto& component : object.components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
        if (group && group->enabled()) state = group->Apply(state);
    }
    return state;
}

void WalkNode(Transform& node, const UiNodeState& state, UiVisitor& visitor) {
    GameObject& object = node.gameObject();
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(components[i].get());
        if (graphic && graphic->enabled()) visitor.Visit(*graphic, state);
    }
    for (Transform* child : node.children()) {
        GameObject& childObject = child->gameObject();
        if (!childObject.activeInHierarchy()) continue;
        UiNodeState childState = state;
        if (auto* rectTransform = dynamic_cast<RectTransform*>(child)) {
            // The child's matrix stands on the right, so a point goes through the child's
            // placement first and the parent's after. Both calls take the parent's rectangle.
            childState.toScreen = state.toScreen * rectTransform->LocalMatrixIn(state.rect);
            childState.rect = rectTransform->RectFor(state.rect);
        } else {
            // Scale acts first, then rotation, then position: with scale 2, no rotation and
            // position 10, a local x of 1 lands at 12 in the parent's space.
            childState.toScreen = state.toScreen * glm::translate(Matrix4(1.0f), child->localPosition()) *
                                  glm::mat4_cast(child->localRotation()) *
                                  glm::scale(Matrix4(1.0f), child->localScale());
            childState.rect = {};
        }
        childState.group = ApplyGroups(childObject, state.group);
        WalkNode(*child, childState, visitor);
    }
}

}  // namespace

void UiTraversal::CollectCanvases(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    for (const GameObject* root : world.roots()) FindCanvases(*root, out);
    // Few canvases: an insertion sort keeps equal orders in place and allocates nothing.
    for (size_t i = 1; i < out.size(); ++i) {
        // With orders 1, 0, 1 the 0 moves to the front and the two 1s stay as found, because the
        // strict comparison stops at an equal neighbour.
        Canvas* moving = out[i];
        size_t at = i;
        for (; at > 0 && out[at - 1]->sortingOrder > moving->sortingOrder; --at) out[at] = out[at - 1];
        out[at] = moving;
    }
}

void UiTraversal::Walk(Canvas& canvas, UiVisitor& visitor) {
    if (!canvas.gameObject().activeInHierarchy()) return;
    UiNodeState state;
    state.toScreen = canvas.RootToScreen();
    state.rect = canvas.canvasRect();
    state.pixelsPerUnit = canvas.scaleFactor();
    // WalkNode applies groups to children just before it enters them, so the canvas object's own
    // groups have to be applied here.
    state.group = ApplyGroups(canvas.gameObject(), GroupState{});
    WalkNode(canvas.transform(), state, visitor);
}

}  // namespace engine
