// Walks the interface: the world's root canvases in draw order, and each canvas's graphics with their
// screen placement and group state.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Graphic;
class World;

// Where a graphic stands this frame.
struct UiNodeState {
    Matrix4 toScreen{1.0f};  // own space → screen pixels
    Rect rect;               // own rectangle in own space
    GroupState group;        // the groups at and above it
    float pixelsPerUnit = 1;
};

class UiVisitor {
public:
    virtual ~UiVisitor() = default;
    virtual void Visit(Graphic& graphic, const UiNodeState& state) = 0;
};

class UiTraversal {
public:
    // Enabled root canvases on active objects, by sortingOrder, equal orders in hierarchy order.
    static void CollectCanvases(const World& world, std::vector<Canvas*>& out);
    // Every enabled graphic on an active object of the canvas, in draw order: an object's graphics in
    // component order, then its children in sibling order.
    static void Walk(Canvas& canvas, UiVisitor& visitor);
};

}  // namespace engine
