// Conversions between the engine's GLM types and Bullet's; used only inside engine/physics.
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace engine::bullet {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine::bullet
