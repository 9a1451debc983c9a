#include "game/flow/MirrorLine.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/outcome/Detector.h"

namespace {

// Dominoes active in the hierarchy under (and at) `object`.
int ActiveDominoes(const engine::GameObject& object) {
    if (!object.activeInHierarchy()) return 0;
    int count = object.CompareTag("Dom") ? 1 : 0;
    for (const engine::Transform* child : object.transform().children())
        count += ActiveDominoes(child->gameObject());
    return count;
}

}  // namespace

int MirrorDominoLine() {
    return MirrorDominoLine(Detector::instance.get());
}

int MirrorDominoLine(Detector* detector) {
    engine::GameObject* source = engine::GameObject::Find("DominoLine");
    if (!source) return 0;

    std::vector<engine::Vector3> positions;
    std::vector<engine::Vector3> rotations;
    for (const engine::Transform* child : source->transform().children()) {
        const engine::Vector3 p = child->position();
        const engine::Vector3 euler = child->eulerAngles();
        positions.emplace_back(-p.x, p.y, p.z);
        // Only the yaw is mirrored; it is left unnormalised, as the level data expects.
        rotations.emplace_back(0.0f, -(euler.y + 360.0f), 0.0f);
    }

    engine::GameObject* mirror = engine::GameObject::Find("DominoLine (1)");
    if (!mirror) return 0;
    const int before = ActiveDominoes(*mirror);
    // A copy: switching a child on does not reorder siblings, but keep the walk independent of that.
    const std::vector<engine::Transform*> children = mirror->transform().children();
    const size_t count = std::min(children.size(), positions.size());
    for (size_t i = 0; i < count; ++i) {
        engine::Transform& child = *children[i];
        child.SetPosition(positions[i]);
        child.SetEulerAngles(rotations[i]);
        child.gameObject().SetActive(true);
    }
    const int added = ActiveDominoes(*mirror) - before;
    if (detector && added > 0) detector->domCount += added;
    return added;
}
