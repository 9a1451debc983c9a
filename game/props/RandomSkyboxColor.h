// Tints the sky at random when the scene starts: a dark lower colour and a light upper one.
#pragma once

#include "engine/scene/Component.h"

class RandomSkyboxColor : public engine::Component {
public:
    void Start() override;
};
