// Makes an object move by physics: mass, velocity, gravity, drag, kinematic control and axis locks. Its
// colliders on the same object give it its shape.
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/BodyDesc.h"
#include "engine/physics/BodyId.h"
#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;

// The first enabled collider of the object carries the body; further trigger colliders on the object
// follow it, further solid ones get no body (logged). Velocity and force calls act on the carrier's body;
// without one (no collider, no physics module, disabled) they do nothing and velocities read as zero.
class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    // Above 0; other values are refused (logged).
    void SetMass(float mass);
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    AxisLock freezePosition;
    AxisLock freezeRotation;
    bool continuousCollision = false;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Moves a kinematic body to the placement by the next step, pushing what it meets; the Transform
    // follows once the step has run. A non-kinematic body is simply placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

    // The collider that carries this body (the first enabled one on the object), or nullptr.
    Collider* collider() const;

private:
    friend class PhysicsModule;
    friend void RegisterRigidbody();
    // The carrier's body when this rigid body is in use, else an invalid id.
    BodyId Body() const;

    float mass_ = 1;
    bool isKinematic_ = false;
    // Placement asked for by MovePosition / MoveRotation, reached by the next physics step.
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
};

}  // namespace engine
