// A directional light (the sun of a level): it shines along its object's forward, with a colour, an
// intensity and, for the main light, a shadow map.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.75f;  // 1: shadowed places get only the ambient light

    // The light that lights and shadows the scene: the brightest enabled light, or nullptr.
    static Light* main();
    // The direction the light travels, in world space.
    Vector3 direction() const;
};

}  // namespace engine
