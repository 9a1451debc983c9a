// Launches the ball when the finger is lifted, steers it from hit point to hit point along the aim path,
// and stops it dead when it strikes a domino or an obstacle.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class LineRenderer;
class ParticleSystem;
class Rigidbody;
}  // namespace engine
class RayCastReflection;

class PlayerControl : public engine::Component {
public:
    static inline engine::Ref<PlayerControl> instance;  // the most recently created ball controller

    float ballDistance = 0;
    float speed = 8;  // world units per second along the path
    float rotationSpeed = 0;
    engine::Vector3 pos{0, 0, 0};
    bool isClicking = false;
    bool moveinPath = false;
    float UNIVERSALVAL = 0;
    engine::Ref<engine::ParticleSystem> hitParticle;
    std::shared_ptr<engine::AudioClip> hitClip;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The launch: follows the aim path from this frame on, then ends after one frame.
    engine::Routine RigidBodyMovement();
    // Within 0.5 world units of the destination (inclusive).
    bool ReachedGivenPoint(const engine::Vector3& destination) const;

    int currentPosition() const { return currentPos; }

private:
    // The path being followed: the aim component's own list, so later aim updates change it.
    const std::vector<engine::Vector3>* points() const;

    engine::RaycastHitInfo hit;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Rigidbody> rb;
    std::vector<engine::Vector3> positions, rotations;
    engine::Ref<RayCastReflection> rcr;
    engine::Ref<RayCastReflection> pointsOwner;
    int currentPos = 0;
};
