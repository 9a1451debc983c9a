// A half-line in world space: where it starts and the direction it travels, for ray casts and camera picks.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
};

}  // namespace engine
