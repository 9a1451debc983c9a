// What a mesh draw shows: one of the built-in shapes, or the shape of a mesh file.
#pragma once

namespace engine {

enum class MeshShape { Cube, Sphere, Cylinder, Capsule, Plane, Quad, File };

}  // namespace engine
