// A mesh loaded from a file under assets/ (Wavefront OBJ), shared by every renderer that draws it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {

struct Mesh {
    std::string name;  // file name without folder and extension
    MeshData data;
    Vector3 halfExtent{0};  // largest |coordinate| on each axis, around the mesh's own origin
};

// Assets::Load<Mesh>("meshes/star.obj"): nullptr, with the file and line logged, for a broken file.
template <>
struct AssetLoader<Mesh> {
    [[nodiscard]] static std::shared_ptr<Mesh> Load(const std::vector<uint8_t>& bytes,
                                                    std::string_view assetPath);
};

}  // namespace engine
