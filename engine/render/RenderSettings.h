// Settings of the scene being drawn: the sky material and the ambient light. A scene sets them through a
// RenderSettings component; code reads and changes them here.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class RenderSettings : public Component {
public:
    std::shared_ptr<Material> skyboxMaterial;
    Color ambientColor{0.35f, 0.35f, 0.4f, 1};

    // The scene's sky material (may be null).
    static std::shared_ptr<Material>& skybox();
    static Color& ambientLight();

    void Awake() override;
};

}  // namespace engine
