// A moving and turning obstacle that swings between bounds; once a domino strikes it, it lets everything
// pass through.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

class obstacleMovement : public engine::Component {
public:
    float speed = 1;
    float xDistance = 1;  // turn back at world x >= xDistance and x <= -xDistance
    float zDistance = 1;
    bool xAxis = false;                   // move along the object's own right axis
    bool zAxis = false;                   // move along the object's own forward axis
    engine::Vector3 myRotation{0, 0, 0};  // Euler degrees per second about the object's own axes

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    float currentDirection() const { return direction; }

private:
    float direction = 1;
    engine::Ref<engine::Collider> colly;
};
