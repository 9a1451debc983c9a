// Everything a PhysicsWorld needs to create one body; the zero-ish defaults make a static unit box.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/ShapeDesc.h"

namespace engine {

// Axes along or around which a body may not move (world axes).
struct AxisLock {
    bool x = false;
    bool y = false;
    bool z = false;
    friend bool operator==(const AxisLock&, const AxisLock&) = default;
};

struct BodyDesc {
    ShapeDesc shape;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Baked into the shape at creation; a sphere takes the largest axis, a capsule the largest of X and Z
    // for its radius and Y for its height.
    Vector3 scale{1.0f};
    // 0 makes a static body (unless kinematic); above 0 a dynamic one.
    float mass = 0.0f;
    // Moved only by the caller (MoveKinematic), pushes dynamic bodies, is not pushed back.
    bool kinematic = false;
    // Reports overlaps as trigger events and never collides physically.
    bool isTrigger = false;
    // Collision layer, 0..31.
    int layer = 0;
    // Velocity lost per second, as a drag coefficient (0 = none).
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    AxisLock freezePosition;
    AxisLock freezeRotation;
    // Two bodies in contact use the average of their values.
    float friction = 0.6f;
    float restitution = 0.0f;
    // Swept collision for fast small bodies (a ball), so they cannot pass through thin ones.
    bool continuousCollision = false;
    // Free for the owner of the body (the component layer keeps its object handle here).
    uint64_t userValue = 0;
};

}  // namespace engine
