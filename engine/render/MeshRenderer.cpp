/*
 * Resolves what a renderer draws, creating its private material and loading its mesh file only
 * when asked. Both results are cached in the component, but only the mesh follows later changes: a
 * new path triggers a load, while a private material stays once made.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"

namespace engine {
// Registers "MeshRenderer" (name, fields, methods); called by RegisterEngineTypes().
void RegisterMeshRenderer() {
    Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("meshFile", &MeshRenderer::meshFile)
        .Field("material", &MeshRenderer::sharedMaterial)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        // Copies the property values, while the textures stay shared through their pointers. Later
        // changes to sharedMaterial do not reach this copy.
        ownMaterial_ =
            sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownMaterial_->name += " (own)";
    }
    return *ownMaterial_;
}

}  // namespace engine

namespace engine {

std::shared_ptr<const Mesh> MeshRenderer::fileMesh() {
    if (mesh != Primitive::File) return nullptr;
    // Failures are cached too, so a missing file is not loaded and logged again on each call. A
    // changed path starts a new attempt; the flag is needed because an empty meshFile equals the
    // initial empty fileMeshPath_.
    if (!fileMeshTried_ || fileMeshPath_ != meshFile) {
        fileMeshTried_ = true;
        fileMeshPath_ = meshFile;
        if (meshFile.empty()) {
            Log::Error("MeshRenderer on \"" + gameObject().name() + "\": mesh is File but meshFile is empty");
            fileMesh_ = nullptr;
        } else {
            fileMesh_ = Assets::Load<Mesh>(meshFile);
            if (!fileMesh_) Log::Error("MeshRenderer on \"" + gameObject().name() + "\": draws nothing");
        }
    }
    return fileMesh_;
}

}  // namespace engine
