/*
 * Computes how many pixels an interface unit takes, from a fixed factor or from the screen's size
 * relative to a reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/reflect/Registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Registers "CanvasScaler" (name, fields, methods); called by RegisterEngineTypes().
void RegisterCanvasScaler() {
    Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
    float scale = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
        referenceResolution.y > 0) {
        // A 1440x1280 screen against 720x1280 gives logs 1 and 0: match 0 yields 2, match 1 yields
        // 1, and 0.5 yields about 1.41.
        const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
        const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
        const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        scale = std::exp2(logWidth + (logHeight - logWidth) * match);
    }
    // A zero screen side has a log of minus infinity, which ends as 0 or NaN here; Canvas divides
    // by this factor, so 1 is returned instead.
    return std::isfinite(scale) && scale > 1e-4f ? scale : 1.0f;
}

}  // namespace engine
