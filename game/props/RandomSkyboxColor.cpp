/*
 * Gives the skybox material two random opaque colours at the start, skipping whatever the scene's
 * sky does not have.
 */
#include "game/props/RandomSkyboxColor.h"

#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RenderSettings.h"

namespace {
// Each channel is drawn separately, so the result can have a hue and not just a shade of grey.
engine::Color RandomColor(float low, float high) {
    const float r = engine::Random::Range(low, high);
    const float g = engine::Random::Range(low, high);
    const float b = engine::Random::Range(low, high);
    return {r, g, b, 1};
}
}  // namespace

// Registers "RandomSkyboxColor" (name, fields, methods); called by RegisterGameTypes().
void RegisterRandomSkyboxColor() {
    engine::Register<RandomSkyboxColor>("RandomSkyboxColor");
}

void RandomSkyboxColor::Start() {
    engine::Material* sky = engine::RenderSettings::skybox().get();
    if (!sky) return;
    // The two ranges meet at 0.25, so no channel of _Color2 is brighter than the same channel of
    // _Color1.
    if (sky->HasProperty("_Color2")) sky->SetColor("_Color2", RandomColor(0, 0.25f));
    if (sky->HasProperty("_Color1")) sky->SetColor("_Color1", RandomColor(0.25f, 1));
}
