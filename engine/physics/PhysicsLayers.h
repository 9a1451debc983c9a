// Collision layer numbers and the ray cast masks built from them.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr int PhysicsLayerCount = 32;
// Bodies on this layer are left out of ray casts that use the default mask.
inline constexpr int IgnoreRaycastLayer = 2;
inline constexpr uint32_t AllLayersMask = 0xFFFFFFFFu;
inline constexpr uint32_t DefaultRaycastMask = AllLayersMask & ~(1u << IgnoreRaycastLayer);

constexpr uint32_t LayerBit(int layer) {
    return 1u << layer;
}

}  // namespace engine
