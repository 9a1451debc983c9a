// Implemented by a component that wants to hear when its object's interface rectangle changes size.
#pragma once

namespace engine {

// The canvas's layout pass (once a frame, after LateUpdate of the canvas) calls this on every enabled
// component of an active object whose rectangle changed size since the pass before; a rectangle's first
// measurement is not a change.
class RectSizeListener {
public:
    virtual ~RectSizeListener() = default;
    virtual void OnRectTransformDimensionsChange() = 0;
};

}  // namespace engine
