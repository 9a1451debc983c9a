// Arranges the children of an interface rectangle in a grid of equal cells (the level list's icons).
#pragma once

#include "engine/core/Math.h"
#include "engine/reflect/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/ui/TextLayout.h"

namespace engine {

enum class GridConstraint { Flexible, FixedColumnCount };
template <>
struct EnumNames<GridConstraint> {
    static constexpr std::string_view names[] = {"Flexible", "FixedColumnCount"};
};

// Active children with a RectTransform fill the cells row by row from the top left, in sibling order;
// each gets top-left anchors, the cell's size and its place. Flexible fits as many columns as the width
// allows (at least one); FixedColumnCount uses constraintCount. childAlignment places the whole grid
// inside the padded rectangle. Runs after each frame's updates, so children added during the frame are
// in place when it is drawn.
class GridLayoutGroup final : public Component {
public:
    Vector4 padding{0, 0, 0, 0};  // left, right, top, bottom
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void LateUpdate() override { Arrange(); }
    // Places the children now.
    void Arrange();
};

}  // namespace engine
