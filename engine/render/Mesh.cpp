/*
 * Turns the bytes of an .obj asset into a named mesh with its extents, or logs the reason and
 * returns nullptr.
 */
#include "engine/render/Mesh.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/ObjReader.h"

namespace engine {

std::shared_ptr<Mesh> AssetLoader<Mesh>::Load(const std::vector<uint8_t>& bytes, std::string_view assetPath) {
    const std::filesystem::path file(assetPath);
    // The comparison is case-sensitive and includes the dot.
    if (file.extension() != ".obj") {
        Log::Error("Mesh: cannot read \"" + std::string(assetPath) +
                   "\": only Wavefront .obj files are read");
        return nullptr;
    }
    ObjReadResult read = ReadObj(std::string(bytes.begin(), bytes.end()));
    if (!read.mesh) {
        Log::Error("Mesh: \"" + std::string(assetPath) + "\" is broken: " + read.error);
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = file.stem().string();
    mesh->data = std::move(*read.mesh);
    // Measured from the origin, not from the mesh's middle: x running from -3 to 1 gives a half
    // extent of 3.
    for (const MeshVertex& v : mesh->data.vertices)
        mesh->halfExtent = glm::max(mesh->halfExtent, glm::abs(v.position));
    return mesh;
}

}  // namespace engine
