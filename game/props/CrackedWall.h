// A cracked wall: the aim line ends on it as on any wall, but the first thing into it, the ball or a domino,
// breaks it and goes straight on through; it crumbles away.
#pragma once

#include "engine/scene/Component.h"

class CrackedWall : public engine::Component {
public:
    float crumbleSeconds = 0.2f;  // from the break until it is gone

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool broken() const { return broken_; }

private:
    bool broken_ = false;
    float crumbled = 0;
    float height = 1;
};
