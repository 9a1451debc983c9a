// Reads Wavefront OBJ text into mesh data: positions, normals and optional uvs, triangles and quads (any
// convex polygon is fanned into triangles). Faces keep their file winding: counter-clockwise around the
// outward normal, as the built-in shapes are. A face without normals gets its flat face normal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/PrimitiveMesh.h"

namespace engine {

struct ObjReadResult {
    std::optional<MeshData> mesh;  // nullopt when the text is broken
    std::string error;             // "line 12: ..." when it is
};

[[nodiscard]] ObjReadResult ReadObj(std::string_view text);

}  // namespace engine
