/*
 * Tints one quad, drops it if it would not show, and otherwise appends it to the draw list with
 * its corners in screen space.
 */
#include "engine/ui/UiQuadWriter.h"

#include "engine/ui/UiDrawList.h"

namespace engine {

void UiQuadWriter::Add(const Rect& local, const Vector2& uvMin, const Vector2& uvMax, const Color& color,
                       const std::shared_ptr<Texture>& texture) {
    const Color shaded{color.r * multiplier_.r, color.g * multiplier_.g, color.b * multiplier_.b,
                       color.a * multiplier_.a};
    // Tested after tinting: a colour with alpha 0.5 under a multiplier alpha of 0 gives 0 and adds
    // nothing.
    if (shaded.a <= 0 || local.width == 0 || local.height == 0) return;
    UiQuad quad;
    const Vector2 corners[4] = {{local.xMin(), local.yMin()},
                                {local.xMax(), local.yMin()},
                                {local.xMax(), local.yMax()},
                                {local.xMin(), local.yMax()}};
    for (int i = 0; i < 4; ++i) quad.corners[i] = Vector2(toScreen_ * Vector4(corners[i], 0, 1));
    quad.uvMin = uvMin;
    quad.uvMax = uvMax;
    quad.color = shaded;
    quad.texture = texture;
    list_.quads.push_back(quad);
}

}  // namespace engine
