/*
 * Keeps one sky material and one ambient colour for the whole program, handed out by reference so
 * callers can change them in place; Awake overwrites both, so the last component to wake wins,
 * even with a null sky material.
 */
#include "engine/render/RenderSettings.h"

#include "engine/reflect/Registry.h"

namespace engine {
// Registers "RenderSettings" (name, fields, methods); called by RegisterEngineTypes().
void RegisterRenderSettings() {
    Register<RenderSettings>("RenderSettings")
        .Field("skybox", &RenderSettings::skyboxMaterial)
        .Field("ambientColor", &RenderSettings::ambientColor);
}

std::shared_ptr<Material>& RenderSettings::skybox() {
    static std::shared_ptr<Material> material;
    return material;
}

Color& RenderSettings::ambientLight() {
    static Color color{0.35f, 0.35f, 0.4f, 1};
    return color;
}

void RenderSettings::Awake() {
    skybox() = skyboxMaterial;
    ambientLight() = ambientColor;
}

}  // namespace engine
