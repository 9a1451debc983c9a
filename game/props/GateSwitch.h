// A switch plate on the floor and the gate it opens: a bar that stops the ball dead until the ball (or a
// domino) crosses the plate, then sinks into the floor. The aim line sees neither, so the route it shows is
// the one with the gate open.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

class GateSwitch : public engine::Component {
public:
    engine::Ref<engine::GameObject> gate;  // the bar this plate opens
    float openSeconds = 0.25f;             // the bar sinks out of the way over this time

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool opened() const { return opened_; }

private:
    bool opened_ = false;
    float sunk = 0;
    engine::Vector3 closedAt{0, 0, 0};
};
