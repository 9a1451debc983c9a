#include "engine/reflect/Registry.h"
#include "engine/scene/Transform.h"

namespace engine {

// Registers the scene core's own component type, "Transform" (the core itself knows nothing of how types
// are registered); called by RegisterEngineTypes().
void RegisterTransform() {
    Register<Transform>("Transform");
}

}  // namespace engine
