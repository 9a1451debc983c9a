// Placement of an object: local position, rotation and scale, its parent and ordered children.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
public:
    // Local placement, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position) {
        localPosition_ = position;
        Moved();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation) {
        localRotation_ = glm::normalize(rotation);
        Moved();
    }
    Vector3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = math::FromEuler(degrees);
        Moved();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale) {
        localScale_ = scale;
        Moved();
    }
    // Goes up whenever the world placement may have changed (its own or an ancestor's), so what mirrors the
    // placement elsewhere (a physics body) copies it again only then.
    uint32_t placementVersion() const { return placementVersion_; }
    // Goes up whenever any Transform's placement may have changed, so a mirror can skip looking at each
    // Transform while nothing moved.
    static uint64_t PlacementEpoch() { return placementEpoch_; }

    // World placement.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::FromEuler(degrees)); }
    Vector3 lossyScale() const;
    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    Vector3 forward() const { return rotation() * math::Forward; }
    Vector3 right() const { return rotation() * math::Right; }
    Vector3 up() const { return rotation() * math::Up; }
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    // Turns forward towards the point, keeping up as near the given up as it can.
    void LookAt(const Vector3& point, const Vector3& worldUp = math::Up);

    // Hierarchy. With worldPositionStays the world placement is kept; otherwise the local one is.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or by a path of names joined with '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    // Place among the parent's children, or among the root objects for a root.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Copies the local placement (used when copying objects); subclasses copy their own layout too.
    virtual void CopyPlacementFrom(const Transform& other);

private:
    friend class World;
    // Marks this Transform and everything below it as moved.
    void Moved();

    friend class GameObject;
    friend class SceneReader;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t placementVersion_ = 0;
    inline static uint64_t placementEpoch_ = 0;
};

}  // namespace engine
