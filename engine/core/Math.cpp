#include "engine/core/Math.h"

#include <cmath>

namespace engine::math {

Quaternion FromEuler(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(glm::radians(degrees.x), Right);
    const Quaternion qy = glm::angleAxis(glm::radians(degrees.y), Up);
    const Quaternion qz = glm::angleAxis(glm::radians(degrees.z), Forward);
    return qy * qx * qz;
}

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a tiny negative number plus 360 may round to exactly 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

namespace {

// The C library's float asin and atan2 round differently from one processor to another (arm64's last bit
// differs from x86-64's for one argument in a hundred to one in a thousand), and a mirror's heading read back
// here moves the shot. The double versions agree to the last bit or nearly, which rounding to float hides.
float Asin(float x) {
    return static_cast<float>(std::asin(static_cast<double>(x)));
}
float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace

Vector3 ToEuler(const Quaternion& rotation) {
    // R = Ry * Rx * Rz; with glm's column-major storage m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float r12 = m[2][1];
    const float sx = glm::clamp(-r12, -1.0f, 1.0f);
    float x = Asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = Atan2(m[2][0], m[2][2]);  // r02, r22
        z = Atan2(m[0][1], m[1][1]);  // r10, r11
    } else {
        // Looking straight up or down: roll folds into yaw.
        z = 0;
        y = Atan2(-m[0][2], m[0][0]);  // -r20, r00
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

bool Near(const Vector3& a, const Vector3& b, float epsilon) {
    return std::abs(a.x - b.x) <= epsilon && std::abs(a.y - b.y) <= epsilon && std::abs(a.z - b.z) <= epsilon;
}

bool SameRotation(const Quaternion& a, const Quaternion& b, float epsilon) {
    return std::abs(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) <= epsilon;
}

}  // namespace engine::math
