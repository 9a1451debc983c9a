// Casts the aim line from the ball along its forward direction, bounces it off mirrors, draws it, and keeps
// the points it struck: the path the ball will travel.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

class RayCastReflection : public engine::Component {
public:
    int nReflections = 2;              // the most casts in one aim update
    float maxLength = 100;             // total length of the aim line, world units
    int shownLegs = 0;                 // legs of the aim line drawn, from the ball; 0 draws every leg
    std::vector<engine::Vector3> pos;  // hit points of the last aim update, in order

    void Awake() override;
    void Start() override;
    void Update() override;

    // Recomputes the aim line and `pos` from the ball's position and forward direction.
    void Reflections();
    // The object each point of `pos` struck, in the same order.
    const std::vector<engine::Ref<engine::GameObject>>& struck() const { return struck_; }

private:
    engine::Ref<engine::Transform> goTransform;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ray ray;
    engine::RaycastHitInfo hit;
    engine::Vector3 direction{0, 0, 0};
    int numPoints = 0;
    engine::Ref<engine::Component> shot;  // the ball's shot (a BallShot), found at Start
    std::vector<engine::Ref<engine::GameObject>> struck_;
};
