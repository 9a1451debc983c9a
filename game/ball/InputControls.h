// Turns the ball about its vertical axis while the player drags sideways.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class PlayerControl;
class RayCastReflection;

class InputControls : public engine::Component {
public:
    static inline engine::Ref<InputControls> instance;  // declared for scene tools; nothing assigns it
    float speed = 100;  // degrees per viewport width of drag, per second of frame time

    void Start() override;
    void Update() override;

private:
    engine::Vector3 startPos{0, 0, 0};
    engine::Vector3 endPos{0, 0, 0};
    engine::Ref<PlayerControl> pc;
    engine::Ref<RayCastReflection> rcr;
};
