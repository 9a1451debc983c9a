#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

void Random::Seed(uint32_t seed) {
    Generator().seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // 64-bit span so that extreme ranges do not overflow.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    std::uniform_int_distribution<uint64_t> dist(0, span - 1);
    return static_cast<int>(min + static_cast<int64_t>(dist(Generator())));
}

float Random::Value() {
    // Dividing by the top of the generator's range includes both 0 and 1.
    return static_cast<float>(static_cast<double>(Generator()()) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace engine
