// Entry into the scene-per-level flow: loads the level scene of the stored kit level.
#pragma once

#include "engine/scene/Component.h"

class StartScene : public engine::Component {
public:
    void Start() override;
};
