/*
 * Picks the scene's main light by walking the current world's object trees from their roots for
 * the brightest active one, and registers the light's fields for reflection.
 */
#include "engine/render/Light.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
void FindBrightest(GameObject& object, Light*& best) {
    // Leaves the whole subtree, so lights on its children are passed over too.
    if (!object.activeInHierarchy()) return;
    for (Light* light : object.GetComponents<Light>()) {
        // Strictly greater, so the first found wins a tie: intensities 1, 2, 2 give the second
        // light.
        if (light->isActiveAndEnabled() && (!best || light->intensity > best->intensity)) best = light;
    }
    for (Transform* child : object.transform().children()) FindBrightest(child->gameObject(), best);
}
}  // namespace

// Registers "Light" (name, fields, methods); called by RegisterEngineTypes().
void RegisterLight() {
    Register<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
}

// Searches anew on each call; null without a current world or an enabled light.
Light* Light::main() {
    World* world = World::Current();
    if (!world) return nullptr;
    Light* best = nullptr;
    for (GameObject* root : world->roots()) FindBrightest(*root, best);
    return best;
}

Vector3 Light::direction() const {
    return glm::normalize(transform().forward());
}

}  // namespace engine
