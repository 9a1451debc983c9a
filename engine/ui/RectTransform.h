// The rectangle of an interface element: where it sits in its parent's rectangle (anchors, pivot,
// anchored position, size delta) and where that lands on the screen.
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Rect.h"

namespace engine {

// The layout model: the anchors are fractions of the parent's rectangle; the pivot is a fraction of this
// rectangle. The rectangle's size is the anchors' span of the parent plus `sizeDelta`, and its pivot sits
// `anchoredPosition` away from the anchors' reference point (the anchors' span at the pivot's fractions).
// The placement in the parent follows from these values alone: the local position's x and y are kept in
// step by the canvas each frame (its z, the rotation and the scale are used as set, around the pivot).
// A scene file places the component as the object's first entry: {"type": "RectTransform", "fields": {...}}.
class RectTransform final : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The rectangle in its own space (the pivot at the origin).
    Rect rect() const;
    // For a given parent rectangle (in the parent's own space): this rectangle, and where the pivot sits.
    Rect RectFor(const Rect& parentRect) const;
    Vector2 PivotPositionIn(const Rect& parentRect) const;
    // Own space → parent space for a given parent rectangle: to the pivot, then rotation and scale.
    Matrix4 LocalMatrixIn(const Rect& parentRect) const;

    // Own space → screen pixels (origin at the bottom left), through the parents up to the canvas.
    Matrix4 LocalToScreenMatrix() const;
    // Screen corners: bottom-left, bottom-right, top-right, top-left.
    void GetScreenCorners(Vector2 (&corners)[4]) const;
    // The screen box around the corners.
    Rect GetScreenRect() const;
    // A screen point in own space; nullopt when the placement collapses (a zero scale).
    std::optional<Vector2> ScreenToLocal(const Vector2& screenPoint) const;
    bool ContainsScreenPoint(const Vector2& screenPoint) const;

    // The edges' distances from the anchors: bottom-left and top-right.
    Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot); }
    void SetOffsets(const Vector2& min, const Vector2& max);
    // Gives the rectangle this size with the current anchors and parent.
    void SetSize(const Vector2& size);

    // The rectangle of any transform in its own space: a RectTransform's, a canvas root's (the canvas),
    // or an empty one at the origin for a plain transform.
    static Rect RectOf(const Transform& transform);
    // Own space of any transform → screen pixels.
    static Matrix4 ToScreen(const Transform& transform);

    void CopyPlacementFrom(const Transform& other) override;

private:
    friend class Canvas;
    Vector2 measuredSize_{0, 0};
    bool measured_ = false;
};

}  // namespace engine
