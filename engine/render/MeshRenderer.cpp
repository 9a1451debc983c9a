#include "engine/render/MeshRenderer.h"

#include "engine/reflect/Registry.h"

namespace engine {
namespace {
const bool registered = Register<MeshRenderer>("MeshRenderer")
                            .Field("mesh", &MeshRenderer::mesh)
                            .Field("meshFile", &MeshRenderer::meshFile)
                            .Field("material", &MeshRenderer::sharedMaterial)
                            .Field("castShadows", &MeshRenderer::castShadows)
                            .Field("receiveShadows", &MeshRenderer::receiveShadows);
}  // namespace

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        ownMaterial_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownMaterial_->name += " (own)";
    }
    return *ownMaterial_;
}

}  // namespace engine
