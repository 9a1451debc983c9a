// A developer aid: the G key saves a screenshot named after the screen size and a running number.
#pragma once

#include "engine/scene/Component.h"

class takeScreenShot : public engine::Component {
public:
    int width = 1080;
    int height = 1920;

    void Start() override;
    void Update() override;
    void screenshot();
};
