#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
    float scale = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
        referenceResolution.y > 0) {
        const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
        const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
        const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        scale = std::exp2(logWidth + (logHeight - logWidth) * match);
    }
    return std::isfinite(scale) && scale > 1e-4f ? scale : 1.0f;
}

}  // namespace engine
