// Scene-level physics for game code: ray casts against colliders, gravity, and what a collision reports.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint;

// What a ray struck.
struct RaycastHitInfo {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Transform* transform() const;
};

// A collision as the components of one of the two objects see it: the other object and where they touched.
// Valid only during the OnCollisionEnter call.
struct Collision {
    Collider* collider = nullptr;  // the other object's collider
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other object's, when it has one
    // The other object's velocity relative to this one at the contact, just before the touch.
    Vector3 relativeVelocity{0, 0, 0};
    struct Contact {
        Vector3 point;
        Vector3 normal;  // pointing away from the other object
    };
    std::vector<Contact> contacts;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = engine::IgnoreRaycastLayer;
    static constexpr uint32_t DefaultRaycastLayers = DefaultRaycastMask;

    // The nearest collider along the ray within maxDistance on the masked layers; triggers are hit unless
    // queriesHitTriggers is off. False when there is no physics module or nothing was hit.
    [[nodiscard]] static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHitInfo& hit,
                                      float maxDistance = 1e6f, uint32_t layerMask = DefaultRaycastLayers);
    [[nodiscard]] static bool Raycast(const Ray& ray, RaycastHitInfo& hit, float maxDistance = 1e6f,
                                      uint32_t layerMask = DefaultRaycastLayers) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
    }
    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    // Whether ray casts see trigger volumes (on by default, as on most engines).
    static bool queriesHitTriggers;
};

}  // namespace engine
