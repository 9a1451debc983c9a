// The built-in shapes: their size, unit normals pointing outwards, and triangles wound counter-clockwise
// around those normals (the renderer culls by that winding).
#include <gtest/gtest.h>

#include "engine/render/PrimitiveMesh.h"

namespace engine {
namespace {

struct ShapeCase {
    MeshShape primitive;
    const char* name;
    Vector3 halfExtent;
    bool closed;  // every normal points away from the centre
};

TEST(PrimitiveMeshTest, ShapesHaveTheirSizeAndFaceOutwards) {
    const ShapeCase cases[] = {
        {MeshShape::Cube, "Cube", {0.5f, 0.5f, 0.5f}, true},
        {MeshShape::Sphere, "Sphere", {0.5f, 0.5f, 0.5f}, true},
        {MeshShape::Cylinder, "Cylinder", {0.5f, 1, 0.5f}, true},
        {MeshShape::Capsule, "Capsule", {0.5f, 1, 0.5f}, true},
        {MeshShape::Plane, "Plane", {5, 0, 5}, false},
        {MeshShape::Quad, "Quad", {0.5f, 0.5f, 0}, false},
    };
    for (const ShapeCase& shape : cases) {
        SCOPED_TRACE(shape.name);
        const MeshData mesh = BuildPrimitiveMesh(shape.primitive);
        ASSERT_FALSE(mesh.vertices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        Vector3 extent(0);
        for (const MeshVertex& v : mesh.vertices) {
            extent = glm::max(extent, glm::abs(v.position));
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
            if (shape.closed && glm::length(v.position) > 1e-4f) {
                EXPECT_GT(glm::dot(v.normal, v.position), 0)
                    << "normal points out at " << v.position.x << "," << v.position.y << "," << v.position.z;
            }
            EXPECT_TRUE(v.uv.x >= 0 && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1);
        }
        EXPECT_TRUE(math::Near(extent, shape.halfExtent, 1e-4f));
        int wound = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
            const MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
            const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-9f) continue;  // the poles' slivers
            EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
            ++wound;
        }
        EXPECT_GT(wound, 0);
    }
    EXPECT_TRUE(BuildPrimitiveMesh(MeshShape::File).vertices.empty());
}

// The quad is seen by a camera looking along +Z, like the plane by one looking down.
TEST(PrimitiveMeshTest, QuadFacesMinusZAndPlaneFacesUp) {
    EXPECT_TRUE(math::Near(BuildPrimitiveMesh(MeshShape::Quad).vertices[0].normal, {0, 0, -1}));
    EXPECT_TRUE(math::Near(BuildPrimitiveMesh(MeshShape::Plane).vertices[0].normal, {0, 1, 0}));
}

}  // namespace
}  // namespace engine
