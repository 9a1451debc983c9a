// Vector, quaternion and colour types of the engine, and the Euler-angle rules: Y up, Z forward, X right,
// left-handed; angles in degrees applied Z, then X, then Y; read back in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// An RGBA colour with float channels in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace math {

inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Right{1, 0, 0};

// The rotation of Euler angles (degrees): Z first, then X, then Y.
Quaternion FromEuler(const Vector3& degrees);
// Euler angles (degrees, each in [0, 360)) of a rotation, the inverse of FromEuler.
Vector3 ToEuler(const Quaternion& rotation);
// Wraps an angle into [0, 360).
float WrapDegrees(float degrees);
// Component-wise closeness, for tests and comparisons.
bool Near(const Vector3& a, const Vector3& b, float epsilon = 1e-4f);
// Same rotation (q and -q are one rotation).
bool SameRotation(const Quaternion& a, const Quaternion& b, float epsilon = 1e-4f);

}  // namespace math
}  // namespace engine
