// The one shared random generator: integer ranges exclude the top, float ranges include it; seedable.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // Restarts the sequence; the same seed gives the same draws.
    static void Seed(uint32_t seed);
    // An integer in [min, max); gives min when max <= min.
    static int Range(int min, int max);
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float Value();
};

}  // namespace engine
