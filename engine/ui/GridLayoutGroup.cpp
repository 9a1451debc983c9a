/*
 * Places active child rectangles in equal cells by overwriting their anchors, size and position;
 * LateUpdate calls Arrange every frame. It counts the children that take a cell, derives columns
 * and rows, then uses the space left over to align the whole grid. Nothing is remembered between
 * calls, so changes to those placement fields on a child are lost at the next pass.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Registers "GridLayoutGroup" (name, fields, methods); called by RegisterEngineTypes().
void RegisterGridLayoutGroup() {
    Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("padding", &GridLayoutGroup::padding)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount)
        .Field("childAlignment", &GridLayoutGroup::childAlignment);
}

void GridLayoutGroup::Arrange() {
    int count = 0;
    for (const Transform* child : transform().children()) {
        if (child->gameObject().activeSelf() && dynamic_cast<const RectTransform*>(child)) ++count;
    }
    // Needed before the clamp below, whose upper bound of 0 would lie under its lower bound of 1.
    if (count == 0) return;
    const Rect area = RectTransform::RectOf(transform());
    const float innerWidth = area.width - padding.x - padding.y;
    int columns = constraintCount;
    if (constraint == GridConstraint::Flexible) {
        const float step = cellSize.x + spacing.x;
        // n columns need n * step - spacing, hence the added spacing: inner width 430, cells 100
        // and spacing 10 give 440 / 110 = 4. The small addition keeps rounding from turning an
        // exact fit into 3.
        columns = step > 0 ? static_cast<int>(std::floor((innerWidth + spacing.x) / step + 1e-4f)) : 1;
    }
    // Capping at count keeps empty columns out of the width used for alignment; the lower bound
    // covers a zero or negative constraintCount.
    columns = std::clamp(columns, 1, count);
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    const Vector2 used(static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x,
                       static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y);
    // The value is read as row * 3 + column, so 4 puts half the spare space before the grid on
    // both axes. Negative spare makes a centred grid overhang both sides.
    const int anchor = static_cast<int>(childAlignment);
    const float spareX = innerWidth - used.x;
    const float spareY = area.height - padding.z - padding.w - used.y;
    const float startX = padding.x + spareX * 0.5f * static_cast<float>(anchor % 3);
    const float startY = padding.z + spareY * 0.5f * static_cast<float>(anchor / 3);

    int index = 0;
    for (Transform* child : transform().children()) {
        auto* cell = dynamic_cast<RectTransform*>(child);
        // Must skip the same children as the counting loop, or index would run past the rows
        // computed.
        if (!cell || !child->gameObject().activeSelf()) continue;
        const int column = index % columns, row = index / columns;
        ++index;
        // Coinciding anchors span nothing of the parent, so sizeDelta alone is the cell's size.
        cell->anchorMin = cell->anchorMax = {0, 1};
        cell->sizeDelta = cellSize;
        const float left = startX + static_cast<float>(column) * (cellSize.x + spacing.x);
        const float top = startY + static_cast<float>(row) * (cellSize.y + spacing.y);
        // top counts downwards while anchoredPosition counts upwards, hence the minus. A 100 by
        // 100 cell at left 0, top 0 with a centred pivot gets (50, -50).
        cell->anchoredPosition = {left + cellSize.x * cell->pivot.x,
                                  -(top + cellSize.y * (1 - cell->pivot.y))};
    }
}

}  // namespace engine
