/*
 * Keeps index access to a line's points within bounds: SetPositionCount sizes the list first, then
 * SetPosition and GetPosition reach only indices from 0 to count - 1.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

namespace engine {
// Registers "LineRenderer" (name, fields, methods); called by RegisterEngineTypes().
void RegisterLineRenderer() {
    Register<LineRenderer>("LineRenderer")
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("material", &LineRenderer::material)
        .Field("points", &LineRenderer::points);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count would become a huge size_t in the cast, so it empties the list instead.
    points.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer: point " + std::to_string(index) + " is outside the " +
                   std::to_string(positionCount()) + " points");
        return;
    }
    points[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // A bad index is not logged here, unlike in SetPosition: the caller gets the origin, which can
    // also be a real point.
    return index >= 0 && index < positionCount() ? points[static_cast<size_t>(index)] : Vector3(0);
}

}  // namespace engine
