// Colliders: the solid or trigger shape of an object in the physics world. Without a Rigidbody on the same
// object the body is static; with one it moves by physics (or by code when kinematic).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/BodyId.h"
#include "engine/physics/ShapeDesc.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;

// The body lives while the collider is enabled on an active object, in the running PhysicsModule (none:
// the collider does nothing). Pose, scale, layer, material and shape fields are read again before each
// physics update, so game code may simply change them.
class Collider : public Component {
public:
    ~Collider() override;

    Vector3 center{0, 0, 0};  // offset of the shape in the object's local space

    // A trigger reports overlaps and lets everything pass; changeable at run time.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    float friction = 0.6f;
    float bounciness = 0;

    // The enabled Rigidbody on the same object, or nullptr.
    Rigidbody* attachedRigidbody() const;
    BodyId body() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape of this collider, unscaled, with `center` as its offset.
    virtual ShapeDesc Shape() const = 0;
    // Rebuilds the body after a change of shape, rigid body or layer.
    void Rebuild();

private:
    friend class PhysicsModule;
    friend class Rigidbody;
    friend void RegisterCollider();

    bool isTrigger_ = false;
    BodyId body_;
    uint64_t key_ = 0;  // this collider's entry in the physics module (0: none)
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
    ShapeDesc Shape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ShapeDesc Shape() const override;
};

// Upright along the object's Y axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    ShapeDesc Shape() const override;
};

// A static shape from triangles: the primitive mesh named, or the given vertices and indices. On an object
// with a Rigidbody it moves as a kinematic body (triangle meshes cannot be dynamic).
class MeshCollider : public Collider {
public:
    std::string mesh = "Cube";  // "Cube", "Plane", "Quad", or "Custom" with vertices and indices
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    // An empty shape (and a logged error) when the mesh name is unknown or an index is out of range.
    ShapeDesc Shape() const override;
};

}  // namespace engine
