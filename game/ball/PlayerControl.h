// Launches the ball when the finger is lifted, steers it from hit point to hit point along the aim path,
// and stops it dead when it strikes a domino or an obstacle. Once launched, the path and the aim are fixed
// until the level is built again.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "game/ball/BallShot.h"

namespace engine {
class AudioClip;
class LineRenderer;
class ParticleSystem;
class Rigidbody;
}  // namespace engine
class RayCastReflection;

class PlayerControl : public engine::Component, public BallShot {
public:
    static inline engine::Ref<PlayerControl> instance;  // the most recently created ball controller

    float ballDistance = 0;
    float speed = 8;  // world units per second along the path
    float rotationSpeed = 0;
    engine::Vector3 pos{0, 0, 0};
    float UNIVERSALVAL = 0;
    engine::Ref<engine::ParticleSystem> hitParticle;
    std::shared_ptr<engine::AudioClip> hitClip;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The launch: fixes the path to the aim of this moment and follows it from this frame on, then ends
    // after one frame.
    engine::Routine RigidBodyMovement();
    // Whether the pointer is the ball's this frame: not once it is launched, not while the game is paused,
    // and never a press that an interface control took.
    bool TakesPointer() const;
    // Within 0.5 world units of the destination (inclusive).
    bool ReachedGivenPoint(const engine::Vector3& destination) const;

    int currentPosition() const { return currentPos; }

    // The shot as the ball's other parts and the level read it (BallShot).
    bool Aiming() const override { return isClicking; }
    bool Launched() const override { return moveinPath; }
    // The finger on the ball turned it this frame (InputControls): the aim line follows until the release.
    void HoldAim() { isClicking = true; }

    const std::vector<engine::Vector3>& path() const { return points; }

private:
    // Scene files may set the shot's state like any field.
    friend void RegisterPlayerControl();

    bool isClicking = false;  // Aiming()
    bool moveinPath = false;  // Launched()

    // A spark where the ball strikes something: a domino's contact point or a mirror it turns at.
    void Spark(const engine::Vector3& at);

    engine::RaycastHitInfo hit;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Rigidbody> rb;
    std::vector<engine::Vector3> positions, rotations;
    engine::Ref<RayCastReflection> rcr;
    std::vector<engine::Vector3> points;  // the path being followed: a copy of the aim at the launch
    int currentPos = 0;
};
