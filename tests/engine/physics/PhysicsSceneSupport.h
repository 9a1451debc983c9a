// Shared pieces of the physics-in-the-scene tests: a running world with a physics module and a ground,
// objects with colliders made in one line, and a component that notes every physics callback.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace physicsscene {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Notes "collision:Other", "enter:Other" and "exit:Other", and keeps each Collision it was shown.
class Probe : public engine::Component {
public:
    std::vector<std::string> calls;
    std::vector<engine::Collision> collisions;

    void OnCollisionEnter(const engine::Collision& collision) override {
        calls.push_back("collision:" + (collision.gameObject ? collision.gameObject->name() : "?"));
        collisions.push_back(collision);
    }
    void OnTriggerEnter(engine::Collider& other) override {
        calls.push_back("enter:" + other.gameObject().name());
    }
    void OnTriggerExit(engine::Collider& other) override {
        calls.push_back("exit:" + other.gameObject().name());
    }

    // The collision with the named object, or nullptr.
    const engine::Collision* With(const std::string& name) const {
        for (const auto& c : collisions) {
            if (c.gameObject && c.gameObject->name() == name) return &c;
        }
        return nullptr;
    }
    std::vector<std::string> CallsAbout(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& call : calls) {
            if (call.ends_with(":" + name)) out.push_back(call);
        }
        return out;
    }
};

inline float TiltDegrees(const Quaternion& rotation) {
    const Vector3 up = rotation * Vector3(0.0f, 1.0f, 0.0f);
    return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
}

// A running world with the physics module plugged in and a static ground whose top is y = 0.
class PhysicsSceneTest : public ::testing::Test {
protected:
    PhysicsSceneTest() {
        world.MakeCurrent();
        world.AddModule(module);
        ground = &Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    }

    // Objects are switched on only once their components are set, as a scene read does.
    GameObject& Begin(const std::string& name, const Vector3& position) {
        GameObject& object = world.CreateObject(name);
        object.SetActive(false);
        object.transform().SetPosition(position);
        return object;
    }
    GameObject& Finish(GameObject& object, float mass) {
        if (mass > 0) object.AddComponent<engine::Rigidbody>().SetMass(mass);
        object.SetActive(true);
        return object;
    }
    // Static without a mass, dynamic with one.
    GameObject& Box(const std::string& name, const Vector3& position, const Vector3& size, float mass = 0,
                    bool trigger = false) {
        GameObject& object = Begin(name, position);
        auto& collider = object.AddComponent<engine::BoxCollider>();
        collider.size = size;
        collider.SetTrigger(trigger);
        return Finish(object, mass);
    }
    GameObject& Ball(const std::string& name, const Vector3& position, float radius, float mass = 1) {
        GameObject& object = Begin(name, position);
        object.AddComponent<engine::SphereCollider>().radius = radius;
        return Finish(object, mass);
    }

    // Frames of 1/60 s for the given game time.
    void Run(float seconds) {
        const int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) world.Frame(1 / 60.0f);
    }

    engine::World world;
    engine::PhysicsModule module;  // destroyed before the world, as in the game session
    GameObject* ground = nullptr;
};

}  // namespace physicsscene
