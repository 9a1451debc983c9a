// Draws a mesh (a primitive shape or a mesh file) with a material; the object's Transform places it.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/MeshShape.h"
#include "engine/scene/Component.h"

namespace engine {

struct Mesh;

class MeshRenderer : public Component {
public:
    using Primitive = MeshShape;

    Primitive mesh = Primitive::Cube;
    std::string meshFile;  // asset path of a mesh file when mesh is File
    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = true;
    bool receiveShadows = true;

    // This renderer's own material: made as a copy of the shared one on first use, so changing it touches
    // no other object.
    Material& material();
    bool hasOwnMaterial() const { return ownMaterial_ != nullptr; }
    // What is drawn: the own copy if there is one, else the shared material (may be null).
    const Material* drawnMaterial() const { return ownMaterial_ ? ownMaterial_.get() : sharedMaterial.get(); }

    // The mesh file's shape when mesh is File, loaded through Assets on first use; nullptr (logged once per
    // path) when the file is missing or broken.
    std::shared_ptr<const Mesh> fileMesh();

private:
    std::shared_ptr<Material> ownMaterial_;
    std::shared_ptr<const Mesh> fileMesh_;
    std::string fileMeshPath_;  // what fileMesh_ was loaded from (or failed to load from)
    bool fileMeshTried_ = false;
};

template <class E>
struct EnumNames;
template <>
struct EnumNames<MeshRenderer::Primitive> {
    static constexpr std::string_view names[] = {"Cube",  "Sphere", "Cylinder", "Capsule",
                                                 "Plane", "Quad",   "File"};
};

}  // namespace engine
