/*
 * Takes the ball from aiming to its stop. The release of the pointer starts RigidBodyMovement,
 * which copies the hit points of RayCastReflection and sets moveinPath. From then on Update steers
 * the body towards points[currentPos], stepping the index as points are reached, until a collision
 * sets speed to 0. InputControls and RayCastReflection read its state: isClicking marks an aim in
 * progress, and moveinPath ends both turning and aiming.
 */
#include "game/ball/PlayerControl.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/ball/RayCastReflection.h"
#include "game/outcome/Detector.h"
#include "kit/audio/AudioPlayer.h"

namespace {
// The obstacle tag: the word and one backtick, nine characters.
constexpr std::string_view kObstacleTag = "Obstacle`";
}  // namespace

// Registers "PlayerControl" (name, fields, methods); called by RegisterGameTypes().
void RegisterPlayerControl() {
    engine::Register<PlayerControl>("PlayerControl")
        .Field("ballDistance", &PlayerControl::ballDistance)
        .Field("speed", &PlayerControl::speed)
        .Field("rotationSpeed", &PlayerControl::rotationSpeed)
        .Field("pos", &PlayerControl::pos)
        .Field("isClicking", &PlayerControl::isClicking)
        .Field("moveinPath", &PlayerControl::moveinPath)
        .Field("UNIVERSALVAL", &PlayerControl::UNIVERSALVAL)
        .Field("hitParticle", &PlayerControl::hitParticle)
        .Field("hitClip", &PlayerControl::hitClip);
}

void PlayerControl::Awake() {
    instance = this;
}

void PlayerControl::Start() {
    rb = GetComponent<engine::Rigidbody>();
    lineRenderer = GetComponent<engine::LineRenderer>();
    rcr = GetComponent<RayCastReflection>();
    if (lineRenderer) lineRenderer->SetPositionCount(2);
}

bool PlayerControl::TakesPointer() const {
    return !moveinPath && engine::Time::timeScale() > 0 && !engine::EventSystem::PressTakenByControl();
}

void PlayerControl::Update() {
    // TakesPointer is false once moveinPath is set, so a second release cannot launch again or
    // replace the path.
    if (engine::Input::GetMouseButtonUp(0) && TakesPointer()) {
        if (Detector::instance) Detector::instance->ballTest = true;
        isClicking = false;
        if (lineRenderer) lineRenderer->SetEnabled(false);
        StartRoutine(RigidBodyMovement());
    }
    if (!moveinPath) return;
    const int n = static_cast<int>(points.size());
    // An aim that struck nothing leaves no points, and a path fully travelled leaves currentPos
    // equal to n; in both cases the velocity is left to the physics.
    if (n == 0 || currentPos < 0 || currentPos >= n) return;
    if (ReachedGivenPoint(points[static_cast<size_t>(currentPos)])) {
        // At most one point is passed per frame, and the steering below aims at the next one in
        // that same frame.
        ++currentPos;
        // Every point before the last is a mirror the ball turns at.
        if (currentPos < n && speed > 0) Spark(points[static_cast<size_t>(currentPos - 1)]);
    }
    if (currentPos < n && rb) {
        const engine::Vector3 towards = points[static_cast<size_t>(currentPos)] - transform().position();
        const float length = glm::length(towards);
        // The length check avoids dividing by zero when the ball sits exactly on the point. With
        // towards (3, 0, 4) the length is 5, and speed 8 gives a velocity of (4.8, 0, 6.4); after
        // a hit, speed 0 gives zero.
        rb->SetVelocity(length > 0 ? towards / length * speed : engine::Vector3(0));
    }
}

engine::Routine PlayerControl::RigidBodyMovement() {
    moveinPath = true;
    if (RayCastReflection* aim = rcr.get()) {
        aim->Reflections();  // the path of the aim as it stands at the release
        points = aim->pos;
    }
    co_await engine::NextFrame();
}

bool PlayerControl::ReachedGivenPoint(const engine::Vector3& destination) const {
    return glm::distance(transform().position(), destination) <= 0.5f;
}

void PlayerControl::OnCollisionEnter(const engine::Collision& collision) {
    using Tamber::Audio::AudioPlayer;
    if (!collision.gameObject) return;
    if (collision.gameObject->CompareTag("Dom")) {
        if (AudioPlayer::IsInstanceExists())
            AudioPlayer::instance()->PlaySFX(hitClip, engine::Random::Range(0.8f, 1.0f), false);
        // Zero speed makes Update set a zero velocity while points remain, and also ends the
        // sparks at mirror points.
        speed = 0;
        if (rb) rb->SetMass(0.1f);
        // The contact list can be empty, so the ball's own position stands in.
        Spark(collision.contacts.empty() ? transform().position() : collision.contacts.front().point);
    }
    if (collision.gameObject->CompareTag(kObstacleTag)) {
        speed = 0;
        if (rb) rb->SetMass(0.1f);
    }
}

void PlayerControl::Spark(const engine::Vector3& at) {
    engine::ParticleSystem* particle = hitParticle.get();
    if (!particle) return;
    particle->transform().SetPosition(at);
    particle->Play();
    // The effect's other parts (a flash under it) play with it, as one.
    for (engine::ParticleSystem* part :
         particle->gameObject().GetComponentsInChildren<engine::ParticleSystem>())
        if (part != particle) part->Play();
}
