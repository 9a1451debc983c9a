// The physics server: owns a Bullet world of bodies addressed by BodyId, steps it on a fixed step and
// reports contact and trigger events after each step. Knows nothing of scene objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/BodyDesc.h"
#include "engine/physics/BodyId.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsEvent.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class PhysicsWorld {
public:
    // Called after each fixed step with the events of that step.
    using StepCallback = std::function<void(std::span<const PhysicsEvent>)>;

    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- World ---
    const PhysicsSettings& Settings() const;
    void SetGravity(const Vector3& gravity);
    // Ignored (logged) unless positive.
    void SetFixedStep(float seconds);
    void SetMaxSubSteps(int steps);
    // How long a still body lies before it rests while its island moves; 0 leaves sleep to whole islands.
    // Bodies resting now go back to sleeping as Bullet has it. Ignored (logged) unless finite and 0 or more.
    void SetStillSeconds(float seconds);

    // Adds scaled time and runs as many fixed steps as fit (at most maxSubSteps; the rest of the time is
    // dropped). Zero or negative time does nothing. After each step, that step's events are passed to
    // onStep; Events() holds the events of all steps of this call. Returns the number of steps run.
    int Simulate(float scaledDt, const StepCallback& onStep = {});
    // Events of the last Simulate call, cleared by the next one.
    const std::vector<PhysicsEvent>& Events() const;
    // Fixed steps run since the world was made.
    uint64_t StepCount() const;
    // Dynamic bodies the last fixed step moved (the awake ones), in no particular order; valid until the
    // next step. Resting bodies are not listed.
    std::span<const BodyId> MovedBodies() const;

    // --- Layers ---
    // Whether bodies on the two layers collide (and overlap triggers); all pairs do at first.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    // --- Bodies ---
    // Returns an invalid id (and logs why) when the description cannot make a body.
    [[nodiscard]] BodyId CreateBody(const BodyDesc& desc);
    // Bodies touching or inside it are woken; their end and exit events come with the next step.
    [[nodiscard]] bool DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;
    int BodyCount() const;

    // Pose of the body's origin (the shape centre offset is applied inside).
    Vector3 GetPosition(BodyId id) const;
    Quaternion GetRotation(BodyId id) const;
    // Teleports: no velocity comes from the jump. Wakes the body.
    [[nodiscard]] bool SetPosition(BodyId id, const Vector3& position);
    [[nodiscard]] bool SetRotation(BodyId id, const Quaternion& rotation);
    [[nodiscard]] bool SetPose(BodyId id, const Vector3& position, const Quaternion& rotation);
    // Kinematic bodies: reach this pose over the fixed steps of the next Simulate call that runs any,
    // moving with the matching velocity so they push dynamic bodies.
    [[nodiscard]] bool MoveKinematic(BodyId id, const Vector3& position, const Quaternion& rotation);

    Vector3 GetLinearVelocity(BodyId id) const;
    Vector3 GetAngularVelocity(BodyId id) const;
    // Dynamic bodies only.
    [[nodiscard]] bool SetLinearVelocity(BodyId id, const Vector3& velocity);
    [[nodiscard]] bool SetAngularVelocity(BodyId id, const Vector3& velocity);
    [[nodiscard]] bool AddForce(BodyId id, const Vector3& force, ForceMode mode = ForceMode::Force);
    [[nodiscard]] bool AddForceAtPosition(BodyId id, const Vector3& force, const Vector3& worldPoint,
                                          ForceMode mode = ForceMode::Force);
    [[nodiscard]] bool AddTorque(BodyId id, const Vector3& torque, ForceMode mode = ForceMode::Force);

    float GetMass(BodyId id) const;
    // 0 turns a non-kinematic body static; above 0 dynamic. Triangle meshes stay non-dynamic.
    [[nodiscard]] bool SetMass(BodyId id, float mass);
    bool IsKinematic(BodyId id) const;
    // Turning kinematic off keeps the velocity the body was moved with.
    [[nodiscard]] bool SetKinematic(BodyId id, bool kinematic);
    bool IsTrigger(BodyId id) const;
    // Overlaps of the old kind end (with events) at the next step and those of the new kind begin.
    [[nodiscard]] bool SetTrigger(BodyId id, bool isTrigger);
    int GetLayer(BodyId id) const;
    [[nodiscard]] bool SetLayer(BodyId id, int layer);
    uint64_t GetUserValue(BodyId id) const;
    [[nodiscard]] bool SetUserValue(BodyId id, uint64_t value);
    [[nodiscard]] bool SetDrag(BodyId id, float linearDrag, float angularDrag);
    [[nodiscard]] bool SetUseGravity(BodyId id, bool useGravity);
    [[nodiscard]] bool SetMaterial(BodyId id, float friction, float restitution);
    [[nodiscard]] bool SetAxisLocks(BodyId id, AxisLock freezePosition, AxisLock freezeRotation);

    // Sleeping: dynamic bodies at rest stop being simulated until something touches or moves them.
    [[nodiscard]] bool WakeUp(BodyId id);
    [[nodiscard]] bool Sleep(BodyId id);
    bool IsSleeping(BodyId id) const;

    // --- Queries ---
    // Nearest hit along the ray within maxDistance on a layer of layerMask. A ray that starts inside a
    // shape does not hit that shape; triangle meshes are hit from their front side only; trigger bodies
    // are hit only when asked. The direction need not be unit length.
    [[nodiscard]] bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                               RaycastHit& out, uint32_t layerMask = DefaultRaycastMask,
                               bool hitTriggers = false) const;

    // The Bullet side, known only to engine/physics.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
