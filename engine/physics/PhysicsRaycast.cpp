// PhysicsWorld ray casts: nearest hit by layer mask, skipping triggers unless asked. Bullet's ray test
// already passes through a convex shape the ray starts inside; mesh back faces are filtered here.
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// Rays longer than this are cut, to keep hit fractions precise.
constexpr float MaxRayLength = 10000.0f;

// Bullet asks needsCollision once per broadphase proxy, before the exact shape test, so a rejected
// body costs little and cannot hide one behind it.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // User index 2 holds the body's layer, kept up to date by CreateBody and SetLayer. With
        // mask 5 (layers 0 and 2), layer 2 shifts to 1 and passes, while layer 1 shifts to 2 and
        // fails.
        if (!((layerMask >> object->getUserIndex2()) & 1u)) return false;
        return hitTriggers || object->hasContactResponse();
    }

    uint32_t layerMask;
    bool hitTriggers;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           RaycastHit& out, uint32_t layerMask, bool hitTriggers) const {
    const float length = glm::length(direction);
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(length > 1e-8f) || !std::isfinite(length) || std::isnan(origin.x + origin.y + origin.z)) {
        Log::Error("PhysicsWorld::Raycast: direction must be non-zero and finite");
        return false;
    }
    if (!(maxDistance > 0.0f)) return false;
    // The hit fraction is a share of this cut length, not of maxDistance: asked for 50000, the ray
    // runs 10000, and a fraction of 0.25 means a distance of 2500.
    const float reach = std::min(maxDistance, MaxRayLength);
    const Vector3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * reach);

    RayCallback callback(from, to, layerMask, hitTriggers);
    impl_->world->rayTest(from, to, callback);
    // On a miss `out` keeps whatever the caller had in it.
    if (!callback.hasHit()) return false;

    const btCollisionObject* object = callback.m_collisionObject;
    const uint32_t slot = uint32_t(object->getUserIndex());
    out.point = FromBt(from.lerp(to, callback.m_closestHitFraction));
    btVector3 normal = callback.m_hitNormalWorld;
    // A normal too short to normalise is replaced by one facing back along the ray.
    out.normal = normal.fuzzyZero() ? -unit : FromBt(normal.normalized());
    out.distance = callback.m_closestHitFraction * reach;
    out.body = impl_->IdOf(slot);
    out.userValue = impl_->bodies[slot].userValue;
    return true;
}

}  // namespace engine
