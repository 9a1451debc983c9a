// Hands a graphic's quads, made in its own space, to the draw list in screen space with the tint applied.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Texture;
class UiDrawList;

class UiQuadWriter {
public:
    // `multiplier` scales every colour (a control's tint with the groups' alpha in a).
    UiQuadWriter(UiDrawList& list, const Matrix4& toScreen, const Rect& rect, Color multiplier,
                 float pixelsPerUnit)
        : list_(list),
          toScreen_(toScreen),
          rect_(rect),
          multiplier_(multiplier),
          pixelsPerUnit_(pixelsPerUnit) {}

    // The graphic's rectangle in its own space.
    const Rect& rect() const { return rect_; }
    // Screen pixels per interface unit (the canvas's scale factor).
    float pixelsPerUnit() const { return pixelsPerUnit_; }

    void Add(const Rect& local, const Vector2& uvMin, const Vector2& uvMax, const Color& color,
             const std::shared_ptr<Texture>& texture);

private:
    UiDrawList& list_;
    Matrix4 toScreen_;
    Rect rect_;
    Color multiplier_;
    float pixelsPerUnit_;
};

}  // namespace engine
