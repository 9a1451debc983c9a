// OBJ mesh text: a mesh that reads has whole triangles whose indices all name vertices, finite positions
// and unit normals; a broken text names its line.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/render/ObjReader.h"
#include "tests/fuzz/FuzzCheck.h"

// Judges a refusal by its error text alone, and a mesh by its indices first and then vertex by
// vertex.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const engine::ObjReadResult read =
        engine::ReadObj(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.mesh) {
        // A text without faces has no single line to name, so its error is matched whole.
        fuzz::Check(read.error == "no faces" || read.error.starts_with("line "), "a refusal names its line");
        return 0;
    }
    fuzz::Check(read.error.empty(), "a mesh that reads has no error");
    const engine::MeshData& mesh = *read.mesh;
    // Zero indices would pass the modulo test, since 0 % 3 is 0, so emptiness is ruled out
    // separately.
    fuzz::Check(!mesh.indices.empty() && mesh.indices.size() % 3 == 0, "a mesh is whole triangles");
    for (const uint32_t index : mesh.indices)
        fuzz::Check(index < mesh.vertices.size(), "indices name vertices");
    for (const engine::MeshVertex& v : mesh.vertices) {
        fuzz::Check(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                        std::isfinite(v.position.z) && std::isfinite(v.uv.x) && std::isfinite(v.uv.y),
                    "positions and uvs are finite");
        const float length =
            std::sqrt(v.normal.x * v.normal.x + v.normal.y * v.normal.y + v.normal.z * v.normal.z);
        // A NaN normal needs no finite test of its own: its length is NaN and this comparison is
        // then false.
        fuzz::Check(std::fabs(length - 1.0f) < 1e-3f, "normals are unit length");
    }
    return 0;
}
