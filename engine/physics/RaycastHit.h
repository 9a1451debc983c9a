// The nearest body a ray cast hit, and where.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/BodyId.h"

namespace engine {

struct RaycastHit {
    Vector3 point{0.0f};
    // Unit surface normal at the hit, facing the ray's origin side.
    Vector3 normal{0.0f};
    // From the ray's origin to the point.
    float distance = 0.0f;
    BodyId body;
    uint64_t userValue = 0;
};

}  // namespace engine
