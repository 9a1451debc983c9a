// A mirror that slides along its rail and swings about its centre, to and fro on a fixed period, while the
// player aims; it holds still once the ball is on its way, so the ball bounces where the aim line showed it.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class MovingMirror : public engine::Component {
public:
    engine::Vector3 travel{0, 0, 0};  // world offset from the middle of its rail to either end
    float swing = 0;                  // degrees either side of its placed heading
    float period = 2;                 // seconds for one full to and fro
    float phase = 0;  // the share of a period gone at the start; 0: in the middle, going to +travel

    void Start() override;
    void Update() override;

    // Seconds it has moved; it stops counting while the ball is on its way.
    float movedSeconds() const { return seconds; }

private:
    void Place();

    engine::Vector3 centre{0, 0, 0};
    float heading = 0;
    float seconds = 0;
};
