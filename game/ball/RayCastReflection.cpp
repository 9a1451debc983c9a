/*
 * Traces the ball's aim by casting a ray forward from it and reflecting the ray off objects tagged
 * Mirror, up to a number of casts and a total length. Update repeats this while the shot is aiming
 * and stops at the launch, so the line, the hit points and the struck objects then stay as last
 * computed. Awake has to have run before Reflections, which reads the transform cached there.
 */
#include "game/ball/RayCastReflection.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/ball/BallShot.h"

// Registers "RayCastReflection" (name, fields, methods); called by RegisterGameTypes().
void RegisterRayCastReflection() {
    engine::Register<RayCastReflection>("RayCastReflection")
        .Field("nReflections", &RayCastReflection::nReflections)
        .Field("maxLength", &RayCastReflection::maxLength)
        .Field("shownLegs", &RayCastReflection::shownLegs)
        .Method("Reflections", &RayCastReflection::Reflections);
}

void RayCastReflection::Awake() {
    goTransform = &transform();
    lineRenderer = GetComponent<engine::LineRenderer>();
}

void RayCastReflection::Start() {
    // BallShot is not itself a Component, so the cast crosses from that interface to the component
    // implementing it; Update casts back the same way. Without a shot on the object, Update does
    // nothing.
    shot = dynamic_cast<engine::Component*>(GetComponent<BallShot>());
}

void RayCastReflection::Update() {
    const auto* ball = dynamic_cast<const BallShot*>(shot.get());
    if (ball && ball->Aiming() && !ball->Launched()) Reflections();  // the aim is fixed once launched
}

void RayCastReflection::Reflections() {
    nReflections = std::max(nReflections, 1);
    ray = {goTransform->position(), glm::normalize(goTransform->forward())};
    if (lineRenderer) {
        lineRenderer->SetPositionCount(1);
        lineRenderer->SetPosition(0, goTransform->position());
    }
    float remaining = maxLength;
    pos.clear();
    struck_.clear();
    for (int i = 0; i < nReflections; ++i) {
        const bool struck = engine::Physics::Raycast(ray.origin, ray.direction, hit, remaining);
        int k = 0;
        // Past the legs shown the casts go on for the path; the line is drawn no further.
        const bool drawn = shownLegs <= 0 || i < shownLegs;
        if (lineRenderer && drawn) {
            lineRenderer->SetPositionCount(lineRenderer->positionCount() + 1);
            k = lineRenderer->positionCount() - 1;
        }
        if (!struck) {
            if (lineRenderer && drawn) lineRenderer->SetPosition(k, ray.origin + ray.direction * remaining);
            break;
        }
        if (lineRenderer && drawn) lineRenderer->SetPosition(k, hit.point);
        const float d = glm::distance(ray.origin, hit.point);
        // A point already in the list is not stored twice, and struck_ grows only together with
        // pos, so one index fits both.
        if (std::find(pos.begin(), pos.end(), hit.point) == pos.end()) {
            pos.push_back(hit.point);
            struck_.emplace_back(hit.collider ? &hit.collider->gameObject() : nullptr);
        }
        const engine::Vector3 v = ray.direction;
        const engine::Vector3 reflected = v - 2 * glm::dot(v, hit.normal) * hit.normal;
        ray = {hit.point, glm::normalize(reflected)};
        if (!hit.collider || !hit.collider->gameObject().CompareTag("Mirror")) break;
        // Casts share one length: with maxLength 100 and a mirror 30 away, the next cast reaches
        // 70.
        remaining -= d;
    }
}
