/*
 * Static entry points that look up the running PhysicsModule on each call and turn its answers
 * into collider-level results. With no module running, a ray cast misses, gravity reads as the
 * default setting, and setting it only logs an error.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool Physics::queriesHitTriggers = true;

Transform* RaycastHitInfo::transform() const {
    return collider ? &collider->transform() : nullptr;
}

Transform* Collision::transform() const {
    return gameObject ? &gameObject->transform() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHitInfo& hit, float maxDistance,
                      uint32_t layerMask) {
    PhysicsModule* module = PhysicsModule::Current();
    if (!module) return false;
    // Transforms changed since the last push must reach the bodies first, or the ray would test
    // old poses.
    module->SyncTransforms();
    RaycastHit found;
    // On a miss hit is left as it was, so callers must check the result before reading it.
    if (!module->physics().Raycast(origin, direction, maxDistance, found, layerMask, queriesHitTriggers))
        return false;
    hit.point = found.point;
    hit.normal = found.normal;
    hit.distance = found.distance;
    // A body made straight on the server (not by a collider) is hit with no collider.
    hit.collider = module->ColliderOf(found.userValue);
    return true;
}

Vector3 Physics::gravity() {
    const PhysicsModule* module = PhysicsModule::Current();
    return module ? module->physics().Settings().gravity : PhysicsSettings{}.gravity;
}

void Physics::SetGravity(const Vector3& gravity) {
    PhysicsModule* module = PhysicsModule::Current();
    if (!module) {
        Log::Error("Physics::SetGravity: there is no physics module running");
        return;
    }
    module->physics().SetGravity(gravity);
}

}  // namespace engine
