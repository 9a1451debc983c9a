// A polyline drawn through a list of world points (the aim line): point count, points, width and colour.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class LineRenderer : public Component {
public:
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    std::shared_ptr<Material> material;
    std::vector<Vector3> points;  // world positions; the scene may give the starting ones

    int positionCount() const { return static_cast<int>(points.size()); }
    // New points start at the origin; dropped points are forgotten.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
};

}  // namespace engine
