// The collision shape of a body: box, sphere, capsule or static triangle mesh, in the body's local space.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class ShapeType { Box, Sphere, Capsule, TriangleMesh };

struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    // Box: half the size along each local axis.
    Vector3 halfExtents{0.5f};
    // Sphere and capsule radius.
    float radius = 0.5f;
    // Capsule: length along local Y from end to end, caps included (at least 2 * radius).
    float height = 2.0f;
    // Triangle mesh: vertex positions and three indices per triangle. Only for bodies that never become
    // dynamic (static or kinematic).
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    // Offset of the shape from the body's origin, in local (unscaled) coordinates.
    Vector3 center{0.0f};

    static ShapeDesc Box(const Vector3& halfExtents) {
        ShapeDesc s;
        s.halfExtents = halfExtents;
        return s;
    }
    static ShapeDesc Sphere(float radius) {
        ShapeDesc s;
        s.type = ShapeType::Sphere;
        s.radius = radius;
        return s;
    }
    static ShapeDesc Capsule(float radius, float height) {
        ShapeDesc s;
        s.type = ShapeType::Capsule;
        s.radius = radius;
        s.height = height;
        return s;
    }
    static ShapeDesc Mesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
        ShapeDesc s;
        s.type = ShapeType::TriangleMesh;
        s.vertices = std::move(vertices);
        s.indices = std::move(indices);
        return s;
    }
};

}  // namespace engine
