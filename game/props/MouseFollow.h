// Keeps an object under the pointer, at a fixed world depth.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class MouseFollow : public engine::Component {
public:
    float offset = -0.8f;  // the object's fixed world z

    void Start() override;
    void Update() override;

private:
    engine::Vector3 tempPos{0, 0, 0};
};
