// Vertex data of the built-in shapes, sized like the usual editor primitives: a 1-unit cube, a sphere of
// diameter 1, a cylinder and a capsule 2 units tall and 1 wide, a 10x10 plane facing up and a 1x1 quad
// facing -Z. Triangles wind counter-clockwise around their outward normal.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshShape.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;  // (0, 0) at the bottom left of a picture
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

// The shape of a primitive; File gives an empty mesh.
MeshData BuildPrimitiveMesh(MeshShape primitive);

}  // namespace engine
