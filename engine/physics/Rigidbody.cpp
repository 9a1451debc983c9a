/*
 * Passes a component's mass, velocity, force and sleep calls on to the physics body that a
 * collider on the same object carries. No body id is kept here: each call looks it up again
 * through Body(), so a body replaced by the module is picked up on the next call. Enabling,
 * disabling and switching kinematic mode do not touch the body directly but ask the module to
 * refresh the whole object. Moves of a kinematic body wait in two optionals for the physics step;
 * other moves go straight to the Transform.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/AxisLockField.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// The world has logged why a call on the body failed; this says whose body it was.
void Check(bool done, std::string_view what, const Rigidbody& rigidbody) {
    // Gives lines such as: Rigidbody on "Crate": AddForce failed. The view is copied into a string
    // because a string and a string_view cannot be joined with +.
    if (!done)
        Log::Error("Rigidbody on \"" + rigidbody.gameObject().name() + "\": " + std::string(what) +
                   " failed");
}

}  // namespace

// Registers "Rigidbody" (name, fields, methods); called by RegisterEngineTypes().
void RegisterRigidbody() {
    // Mass and the kinematic flag are private, so taking their member pointers here relies on the
    // friend declaration in the class.
    Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("freezePosition", &Rigidbody::freezePosition)
        .Field("freezeRotation", &Rigidbody::freezeRotation)
        .Field("continuousCollision", &Rigidbody::continuousCollision)
        .Method("SetMass", &Rigidbody::SetMass)
        .Method("SetKinematic", &Rigidbody::SetKinematic)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("Sleep", &Rigidbody::Sleep);
}

Collider* Rigidbody::collider() const {
    // Component order decides the carrier: with two participating colliders, the earlier one in
    // the list is returned.
    for (const auto& component : gameObject().components()) {
        auto* found = dynamic_cast<Collider*>(component.get());
        if (found && PhysicsModule::Participates(*found)) return found;
    }
    return nullptr;
}

// A valid id implies that a current module exists, so callers may dereference
// PhysicsModule::Current() after testing IsValid().
BodyId Rigidbody::Body() const {
    if (!PhysicsModule::Current() || !PhysicsModule::Participates(*this)) return {};
    const Collider* carrier = collider();
    return carrier ? carrier->body() : BodyId{};
}

void Rigidbody::OnEnable() {
    if (PhysicsModule* module = PhysicsModule::Current()) module->RefreshObject(gameObject());
}

void Rigidbody::OnDisable() {
    // A target still waiting is dropped, so enabling the component again later does not carry out
    // an old move.
    movePosition_.reset();
    moveRotation_.reset();
    if (PhysicsModule* module = PhysicsModule::Current()) module->RefreshObject(gameObject());
}

void Rigidbody::SetMass(float mass) {
    // The finite test is needed besides the comparison: NaN <= 0 is false, so NaN would otherwise
    // pass, as would infinity.
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Error("Rigidbody on \"" + gameObject().name() + "\": mass " + std::to_string(mass) +
                   " refused (it must be above 0)");
        return;
    }
    // Stored before the body is looked up, so mass() reports the new value even while there is no
    // body.
    mass_ = mass;
    const BodyId body = Body();
    // Triangle meshes serve only bodies that never become dynamic, so for them the mass is stored
    // but not sent to the physics.
    if (body.IsValid() && !dynamic_cast<const MeshCollider*>(collider()))
        Check(PhysicsModule::Current()->physics().SetMass(body, mass), "SetMass", *this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    // Must be set before RefreshObject() below, so that the module finds the new mode on the
    // component.
    isKinematic_ = kinematic;
    if (!kinematic) {
        movePosition_.reset();
        moveRotation_.reset();
    }
    if (PhysicsModule* module = PhysicsModule::Current()) module->RefreshObject(gameObject());
}

Vector3 Rigidbody::velocity() const {
    const BodyId body = Body();
    return body.IsValid() ? PhysicsModule::Current()->physics().GetLinearVelocity(body) : Vector3(0.0f);
}

Vector3 Rigidbody::angularVelocity() const {
    const BodyId body = Body();
    return body.IsValid() ? PhysicsModule::Current()->physics().GetAngularVelocity(body) : Vector3(0.0f);
}

// Velocities and forces move dynamic bodies only; on a kinematic one they are ignored, as code drives it.
void Rigidbody::SetVelocity(const Vector3& velocity) {
    const BodyId body = Body();
    if (body.IsValid() && !isKinematic_)
        Check(PhysicsModule::Current()->physics().SetLinearVelocity(body, velocity), "SetLinearVelocity",
              *this);
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    const BodyId body = Body();
    if (body.IsValid() && !isKinematic_)
        Check(PhysicsModule::Current()->physics().SetAngularVelocity(body, velocity), "SetAngularVelocity",
              *this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    const BodyId body = Body();
    if (body.IsValid() && !isKinematic_)
        Check(PhysicsModule::Current()->physics().AddForce(body, force, mode), "AddForce", *this);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    const BodyId body = Body();
    if (body.IsValid() && !isKinematic_)
        Check(PhysicsModule::Current()->physics().AddTorque(body, torque, mode), "AddTorque", *this);
}

void Rigidbody::MovePosition(const Vector3& position) {
    // Without a body there is no step to carry the move out, so even a kinematic object is then
    // placed at once. A second call before the step replaces the first target.
    if (isKinematic_ && Body().IsValid()) {
        movePosition_ = position;
    } else {
        transform().SetPosition(position);
    }
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (isKinematic_ && Body().IsValid()) {
        // Only a unit quaternion is a pure rotation; a w of 2 with x, y and z at 0 becomes a w of
        // 1.
        moveRotation_ = glm::normalize(rotation);
    } else {
        transform().SetRotation(rotation);
    }
}

bool Rigidbody::IsSleeping() const {
    // No body counts as not sleeping.
    const BodyId body = Body();
    return body.IsValid() && PhysicsModule::Current()->physics().IsSleeping(body);
}

void Rigidbody::WakeUp() {
    const BodyId body = Body();
    // Unlike the velocity and force calls, waking and sleeping are passed on for kinematic bodies
    // too.
    if (body.IsValid()) Check(PhysicsModule::Current()->physics().WakeUp(body), "WakeUp", *this);
}

void Rigidbody::Sleep() {
    const BodyId body = Body();
    if (body.IsValid()) Check(PhysicsModule::Current()->physics().Sleep(body), "Sleep", *this);
}

}  // namespace engine
