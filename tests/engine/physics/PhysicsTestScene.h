// Small building blocks for the physics tests: a world with a ground box, and bodies made in one line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine::test {

inline constexpr float Step = 1.0f / 120.0f;

inline BodyDesc BoxDesc(const Vector3& position, const Vector3& halfExtents, float mass = 0.0f) {
    BodyDesc d;
    d.shape = ShapeDesc::Box(halfExtents);
    d.position = position;
    d.mass = mass;
    return d;
}

inline BodyDesc SphereDesc(const Vector3& position, float radius, float mass = 1.0f) {
    BodyDesc d;
    d.shape = ShapeDesc::Sphere(radius);
    d.position = position;
    d.mass = mass;
    return d;
}

// Runs whole fixed steps for the given scaled time, one step per call, and gathers every event.
inline std::vector<PhysicsEvent> RunFor(PhysicsWorld& world, float seconds) {
    std::vector<PhysicsEvent> all;
    const int steps = int(std::lround(seconds / world.Settings().fixedStep));
    for (int i = 0; i < steps; ++i) {
        world.Simulate(world.Settings().fixedStep);
        all.insert(all.end(), world.Events().begin(), world.Events().end());
    }
    return all;
}

inline int CountEvents(const std::vector<PhysicsEvent>& events, PhysicsEventType type) {
    return int(
        std::count_if(events.begin(), events.end(), [&](const PhysicsEvent& e) { return e.type == type; }));
}

// Degrees between a body's up axis and the world's.
inline float TiltDegrees(const Quaternion& rotation) {
    const Vector3 up = rotation * Vector3(0.0f, 1.0f, 0.0f);
    return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
}

// A world with a static ground whose top face is y = 0.
class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() { ground = world.CreateBody(BoxDesc({0, -0.5f, 0}, {20, 0.5f, 20})); }

    PhysicsWorld world;
    BodyId ground;
};

}  // namespace engine::test
