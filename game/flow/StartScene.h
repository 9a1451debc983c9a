// Entry into the scene-per-level flow: loads the level scene whose build index is stored under "level".
#pragma once

#include "engine/scene/Component.h"

class StartScene : public engine::Component {
public:
    void Start() override;
};
