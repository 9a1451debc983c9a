// Tints a domino when another domino strikes it: the later the strike after it started, the nearer the
// colour is to the end colour.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Domino {

class Gradient : public engine::Component {
public:
    float speed = 1;  // blend per second
    engine::Color startColor{1, 1, 1, 1};
    engine::Color EndColor{0, 0, 0, 1};

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    float startTime = 0;
};

}  // namespace Domino
