/*
 * Turns and slides an obstacle every frame until play ends, and opens it to passing objects once a
 * domino hits. Update rotates it, moves it along the enabled axes, and then picks the direction
 * for the following move from its world position. The collision handler makes the collider a
 * trigger, and nothing in this class makes it solid again.
 */
#include "game/props/obstacleMovement.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

// Registers "obstacleMovement" (name, fields, methods); called by RegisterGameTypes().
void RegisterObstacleMovement() {
    engine::Register<obstacleMovement>("obstacleMovement")
        .Field("speed", &obstacleMovement::speed)
        .Field("xDistance", &obstacleMovement::xDistance)
        .Field("zDistance", &obstacleMovement::zDistance)
        .Field("xAxis", &obstacleMovement::xAxis)
        .Field("zAxis", &obstacleMovement::zAxis)
        .Field("myRotation", &obstacleMovement::myRotation);
}

void obstacleMovement::Start() {
    colly = GetComponent<engine::Collider>();
}

void obstacleMovement::Update() {
    const float dt = engine::Time::deltaTime();
    // Rotating first means the moves below follow this frame's orientation, since they run along
    // the object's own axes.
    transform().Rotate(myRotation * dt, engine::Space::Self);
    if (xAxis) {
        transform().Translate({speed * direction * dt, 0, 0}, engine::Space::Self);
        // Bounds are measured from the world origin, not from the starting place. With xDistance
        // 3, an obstacle at 3.05 gets direction -1; setting the sign instead of flipping it keeps
        // it heading back even if it is still outside next frame.
        if (transform().position().x >= xDistance) direction = -1;
        if (transform().position().x <= -xDistance) direction = 1;
    }
    if (zAxis) {
        transform().Translate({0, 0, speed * direction * dt}, engine::Space::Self);
        // Both axes share one direction, so with both enabled a bound reached on either reverses
        // the two together.
        if (transform().position().z >= zDistance) direction = -1;
        if (transform().position().z <= -zDistance) direction = 1;
    }
}

void obstacleMovement::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Dom") && colly) colly->SetTrigger(true);
}

void obstacleMovement::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Player") && colly)
        engine::Log::Info(
            std::string("obstacleMovement: the ball entered; the obstacle lets things through: ") +
            (colly->isTrigger() ? "True" : "False"));
}
