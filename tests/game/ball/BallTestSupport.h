// The player's ball as the level scene builds it (sphere, rigid body, aim line and the three components),
// mirrors and walls, and the level's referee (GameUI and Detector) that the release starts.
#pragma once

#include "engine/render/LineRenderer.h"
#include "game/ball/InputControls.h"
#include "game/ball/PlayerControl.h"
#include "game/ball/RayCastReflection.h"
#include "game/outcome/Detector.h"
#include "game/outcome/GameUI.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {

struct Ball {
    GameObject* object = nullptr;
    PlayerControl* control = nullptr;
    InputControls* input = nullptr;
    RayCastReflection* aim = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::LineRenderer* line = nullptr;

    Vector3 position() const { return object->transform().position(); }
    // Horizontal velocity (the ball also settles under gravity).
    Vector3 flatVelocity() const {
        Vector3 v = body->velocity();
        v.y = 0;
        return v;
    }
};

class BallTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MainCamera();
    }

    // Resting on the ground, facing +z, all three components on.
    Ball MakeBall(const Vector3& at = {0, 0.35f, 0}, float radius = 0.35f) {
        Ball ball;
        ball.object = &Begin("Ball", at, "Player");
        ball.object->AddComponent<engine::SphereCollider>().radius = radius;
        ball.body = &ball.object->AddComponent<engine::Rigidbody>();
        ball.body->freezeRotation = {true, true, true};
        ball.body->continuousCollision = true;
        ball.line = &ball.object->AddComponent<engine::LineRenderer>();
        ball.control = &ball.object->AddComponent<PlayerControl>();
        ball.input = &ball.object->AddComponent<InputControls>();
        ball.aim = &ball.object->AddComponent<RayCastReflection>();
        ball.object->SetActive(true);
        return ball;
    }

    GameObject& Mirror(const std::string& name, const Vector3& position, float yaw) {
        GameObject& object = Begin(name, position, "Mirror");
        object.transform().SetEulerAngles({0, yaw, 0});
        object.AddComponent<engine::BoxCollider>().size = {2, 1, 0.1f};
        return Finish(object, 0);
    }

    // The level's GameUI and a Detector with no volume: enough for the ball timer.
    Detector& Referee(int domCount = 10) {
        GameObject& ui = Begin("GameUI", {0, 0, 0});
        ui.AddComponent<GameUI>();
        Finish(ui, 0);
        GameObject& object = Begin("Detector", {0, 0, 0});
        Detector& detector = object.AddComponent<Detector>();
        detector.domCount = domCount;
        Finish(object, 0);
        return detector;
    }

    // Press, one held frame, release: the launch happens in the frame after.
    void Shoot(float x = 0.5f) {
        Press(x);
        Frames(1);
        Release(x);
        Frames(1);
    }
};

// The unit vector of a horizontal velocity (zero when it is zero).
inline Vector3 Heading(const Vector3& v) {
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : Vector3(0);
}

}  // namespace gametest
