/*
 * Works out world placement from local position, rotation and scale by walking up the parent chain
 * on each call; no world value is cached. World setters go the other way, converting through the
 * parent into the stored local values, then call Moved so the counters rise for the whole subtree.
 * SetParent changes the parent link and both child lists together, while the order of roots is
 * held by the World.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& position) {
    // The inverse takes in the parent's scale as well: under an unrotated parent at x = 10 with
    // scale 2, world x = 14 is stored as local x = 2.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    Moved();
}

Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Quaternion world = glm::normalize(rotation);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
    Moved();
}

// A move here shifts every descendant in the world, so each gets a new version; a parent with two
// childless children adds 3 to the shared epoch.
void Transform::Moved() {
    ++placementEpoch_;
    ++placementVersion_;
    for (Transform* child : children_) child->Moved();
}

// Multiplies axis by axis and ignores rotation, so for a rotated child under an unevenly scaled
// parent it only approximates what the matrix does.
Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(localToWorldMatrix() * Vector4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(worldToLocalMatrix() * Vector4(point, 1.0f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(rotation()) * direction;
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion turn = math::FromEuler(eulerDegrees);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::LookAt(const Vector3& point, const Vector3& worldUp) {
    const Vector3 direction = point - position();
    if (glm::length(direction) < 1e-6f) return;
    const Vector3 f = glm::normalize(direction);
    Vector3 r = glm::cross(worldUp, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(math::Forward, f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    // Columns are where local right, up and forward go.
    const glm::mat3 basis(r, u, f);
    SetRotation(glm::quat_cast(basis));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Hanging a Transform below itself would close a loop, and the walks up the chain would never
    // end. Keeping the same parent also returns here, so the sibling order is untouched.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    Transform* oldParent = parent_;
    if (oldParent) {
        auto& siblings = oldParent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    // These setters convert through parent_, so the new link must already be in place.
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1.0f);
        // World scale 6 under a parent of scale 2 becomes local 3; a zero parent axis can't be
        // divided by, so the world value is stored as it is.
        localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
    // Needed even after the setters above: localScale_ was written directly, and without
    // worldPositionStays nothing has reported the change yet.
    Moved();
    gameObject().world().ParentChanged(gameObject(), oldParent);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

// Takes the first child matching each name and never backs up: if two children are called "arm"
// and only the second has a "hand", "arm/hand" gives nullptr. An empty path gives nullptr too, not
// this Transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (child->gameObject().name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto& roots = gameObject().world().roots();
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        if (gameObject().attached_) gameObject().world().SetRootIndex(gameObject(), index);
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, so the index counts places among the others: moving A to 2 in [A,
    // B, C] leaves [B, C], then gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

void Transform::CopyPlacementFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    Moved();
}

}  // namespace engine
