// A shadow volume that turns solid when something enters it.
#pragma once

#include "engine/scene/Component.h"

class ShadowLifeTime : public engine::Component {
public:
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    float contactTime() const { return lifeTime; }

private:
    float lifeTime = 0;
    float myTime = 3;
};
