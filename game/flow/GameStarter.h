// Entry into the game scene's flow: points it at the highest unlocked level, asks for the home screen and
// loads "Game".
#pragma once

#include "engine/scene/Component.h"

class GameStarter : public engine::Component {
public:
    void Start() override;
};
