/*
 * Builds vertices and indices for the built-in shapes. BuildPrimitiveMesh picks a builder, and the
 * builders combine flat quads (AddQuad), surfaces swept round Y (Sweep) and flat discs (Cap).
 * These helpers append to the mesh they are given and offset their indices by the vertices already
 * there, so several pieces can share one mesh. They need not agree on winding: OrientTriangles
 * runs last and settles it from the vertex normals, so a normal pointing inwards would turn its
 * triangles inside out.
 */
#include "engine/render/PrimitiveMesh.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// u and v are half-extents, so the quad spans 2u by 2v around center. Its four vertices are its
// own, which lets neighbouring faces have different normals and texture coordinates at a shared
// corner.
void AddQuad(MeshData& mesh, const Vector3& center, const Vector3& u, const Vector3& v,
             const Vector3& normal) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({center - u - v, normal, {0, 0}});
    mesh.vertices.push_back({center + u - v, normal, {1, 0}});
    mesh.vertices.push_back({center + u + v, normal, {1, 1}});
    mesh.vertices.push_back({center - u + v, normal, {0, 1}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Six separate quads make 24 vertices and 36 indices; sharing the 8 corners would blend the
// normals and lose the hard edges.
MeshData Cube() {
    MeshData mesh;
    const float h = 0.5f;
    // Each face: its normal, and two half-extent axes as seen from outside (right, up).
    AddQuad(mesh, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    AddQuad(mesh, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuad(mesh, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    AddQuad(mesh, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    AddQuad(mesh, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    AddQuad(mesh, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    return mesh;
}

// A surface of revolution around Y: rings of (radius, height, normal) profiles swept round.
struct ProfilePoint {
    float radius;
    float y;
    Vector2 normal;  // (outward, up)
    // Texture coordinate along the profile; the one around the axis comes from the segment.
    float v;
};

// Places one ring of vertices per profile point, then joins neighbouring rings with two triangles
// per segment. Rings join in profile order, and fewer than two points give no triangles.
void Sweep(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (const ProfilePoint& p : profile) {
        // The inclusive bound repeats the first position at the end of the ring: the two copies
        // carry texture coordinates 1 and 0, so the picture closes at a seam instead of running
        // backwards across the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float angle = u * 2 * kPi;
            const float c = std::cos(angle);
            const float sn = std::sin(angle);
            mesh.vertices.push_back({{p.radius * c, p.y, p.radius * sn},
                                     glm::normalize(Vector3(p.normal.x * c, p.normal.y, p.normal.x * sn)),
                                     {1 - u, p.v}});
        }
    }
    const auto ring = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // For the cylinder a ring has 41 vertices, so its first cell has a = 0 and b = 41 and
            // gives triangles (0, 41, 1) and (1, 41, 42).
            const uint32_t a = base + r * ring + s;
            const uint32_t b = a + ring;
            mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

// A fan around a centre vertex. The rim is not shared with the side wall, because facing (1 or -1)
// gives it a vertical normal and so a sharp edge.
void Cap(MeshData& mesh, float y, float radius, float facing, int segments) {
    const auto center = static_cast<uint32_t>(mesh.vertices.size());
    const Vector3 normal(0, facing, 0);
    mesh.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float angle = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
        const float c = std::cos(angle);
        const float sn = std::sin(angle);
        mesh.vertices.push_back({{radius * c, y, radius * sn}, normal, {0.5f + c / 2, 0.5f + sn / 2}});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // The last segment ends on the repeated rim vertex, so the index needs no wrap back to the
        // first.
        mesh.indices.insert(mesh.indices.end(), {center, center + 1 + s, center + 2 + s});
    }
}

MeshData Sphere() {
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    const int rings = 24;
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / rings;
        // Latitude from the south pole to the north: i = 12 gives t = 0.5, angle 0 and the full
        // radius 0.5 at y = 0. At the poles the radius shrinks to practically nothing.
        const float a = -kPi / 2 + t * kPi;
        profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), {std::cos(a), std::sin(a)}, t});
    }
    Sweep(mesh, profile, 48);
    return mesh;
}

MeshData Cylinder() {
    MeshData mesh;
    Sweep(mesh, {{0.5f, -1, {1, 0}, 0}, {0.5f, 1, {1, 0}, 1}}, 40);
    Cap(mesh, 1, 0.5f, 1, 40);
    Cap(mesh, -1, 0.5f, -1, 40);
    return mesh;
}

MeshData Capsule() {
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    const int half = 12;
    for (int i = 0; i <= half; ++i) {  // the bottom half sphere, centred at y = -0.5
        const float a = -kPi / 2 + static_cast<float>(i) / half * (kPi / 2);
        const float y = -0.5f + 0.5f * std::sin(a);
        profile.push_back({0.5f * std::cos(a), y, {std::cos(a), std::sin(a)}, (y + 1) / 2});
    }
    // Starts again at angle 0, so the equator appears twice, at y = -0.5 and y = 0.5; Sweep joins
    // those two rings into the straight wall.
    for (int i = 0; i <= half; ++i) {  // the top half, centred at y = 0.5
        const float a = static_cast<float>(i) / half * (kPi / 2);
        const float y = 0.5f + 0.5f * std::sin(a);
        profile.push_back({0.5f * std::cos(a), y, {std::cos(a), std::sin(a)}, (y + 1) / 2});
    }
    Sweep(mesh, profile, 40);
    return mesh;
}

MeshData Plane() {
    MeshData mesh;
    AddQuad(mesh, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
    return mesh;
}

MeshData Quad() {
    MeshData mesh;
    AddQuad(mesh, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return mesh;
}

// Makes every triangle wind counter-clockwise around its vertices' normal, whatever order it was built in.
void OrientTriangles(MeshData& mesh) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // The cube's first triangle has edges (1, 0, 0) and (1, 1, 0), whose cross product is (0,
        // 0, 1); against normals summing to (0, 0, -3) the dot product is -3, so indices 0, 1, 2
        // become 0, 2, 1.
        const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}
}  // namespace

MeshData BuildPrimitiveMesh(MeshShape primitive) {
    MeshData mesh;
    switch (primitive) {
        case MeshShape::Cube:
            mesh = Cube();
            break;
        case MeshShape::Sphere:
            mesh = Sphere();
            break;
        case MeshShape::Cylinder:
            mesh = Cylinder();
            break;
        case MeshShape::Capsule:
            mesh = Capsule();
            break;
        case MeshShape::Plane:
            mesh = Plane();
            break;
        case MeshShape::Quad:
            mesh = Quad();
            break;
        case MeshShape::File:
            break;
    }
    OrientTriangles(mesh);
    return mesh;
}

}  // namespace engine
