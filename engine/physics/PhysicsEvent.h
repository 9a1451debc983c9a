// A contact or trigger event reported after a fixed physics step.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/BodyId.h"

namespace engine {

enum class PhysicsEventType {
    CollisionBegin,  // two solid bodies touched for the first time
    CollisionEnd,    // they stopped touching, or one of them was destroyed or became a trigger
    TriggerEnter,    // a body started to overlap a trigger body
    TriggerExit,     // it left, was destroyed, or the trigger flag was turned off
};

// One point of a contact. The normal points from body B towards body A.
struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    // Negative when the shapes overlap.
    float separation = 0.0f;
};

struct PhysicsEvent {
    static constexpr int MaxContacts = 4;

    PhysicsEventType type = PhysicsEventType::CollisionBegin;
    // For trigger events bodyA is the trigger. Either body may be destroyed by the time the event is read;
    // the user values are copies taken while both existed.
    BodyId bodyA;
    BodyId bodyB;
    uint64_t userA = 0;
    uint64_t userB = 0;
    // Contacts of a CollisionBegin (empty for the other kinds).
    std::array<ContactPoint, MaxContacts> contacts{};
    int contactCount = 0;
    // Velocity of A relative to B at the contact, just before the step (CollisionBegin only).
    Vector3 relativeVelocity{0.0f};
};

}  // namespace engine
