// A level rule: the ball's aim line shows only its first `legs` legs; the ball still follows the whole path.
#pragma once

#include "engine/scene/Component.h"

class AimLegs : public engine::Component {
public:
    int legs = 1;  // legs drawn from the ball; 0 draws every leg

    void Update() override;
    void OnDisable() override;
};
