// Turns the ball about its vertical axis while the player drags sideways: by the finger's travel alone, as
// a share of the screen's width, whatever the frame rate.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class PlayerControl;
class RayCastReflection;

class InputControls : public engine::Component {
public:
    static inline engine::Ref<InputControls> instance;  // declared for scene tools; nothing assigns it
    float speed = 120;  // degrees the ball turns for a drag across the whole width of the view

    void Start() override;
    void Update() override;
    void OnDisable() override { tracking = false; }

private:
    engine::Vector3 startPos{0, 0, 0};
    engine::Vector3 endPos{0, 0, 0};
    bool tracking = false;  // startPos holds where the ball's own press was last frame
    engine::Ref<PlayerControl> pc;
    engine::Ref<RayCastReflection> rcr;
};
