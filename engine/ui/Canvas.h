// A screen-space overlay canvas: the root of an interface tree, drawn over the 3D view in sortingOrder.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

// The root canvas covers the whole screen: its rectangle is the screen size divided by the scale factor
// (from a CanvasScaler on the same object, else 1), with the canvas object's pivot (default centre) at
// the matching point of the screen. A canvas below another canvas is part of that one: its sortingOrder
// and scaler are not used. Canvases draw in ascending sortingOrder, equal orders in hierarchy order.
class Canvas final : public Component {
public:
    int sortingOrder = 0;

    // The canvas this one belongs to: the topmost canvas at or above it.
    const Canvas& rootCanvas() const;
    Canvas& rootCanvas() { return const_cast<Canvas&>(static_cast<const Canvas*>(this)->rootCanvas()); }
    bool isRootCanvas() const { return &rootCanvas() == this; }
    // Interface units → pixels, from the root canvas's scaler.
    float scaleFactor() const;
    // The root canvas's rectangle in its own space, in interface units.
    Rect canvasRect() const;
    // The root canvas's own space → screen pixels.
    Matrix4 RootToScreen() const;

    // Keeps each rectangle's local position in step and tells RectSizeListeners of size changes.
    void LateUpdate() override;
    // The same pass, at once.
    void RefreshLayout();

private:
    void RefreshNode(Transform& transform, const Rect& parentRect);

    std::vector<Ref<RectTransform>> resized_;
};

}  // namespace engine
