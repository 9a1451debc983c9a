// How big an interface unit is on the screen: a fixed factor, or one that fits a reference resolution.
#pragma once

#include "engine/core/Math.h"
#include "engine/reflect/EnumNames.h"
#include "engine/scene/Component.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <>
struct EnumNames<ScaleMode> {
    static constexpr std::string_view names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};

// On a root canvas. With ScaleWithScreenSize the factor blends, in log space, between fitting the
// reference width (matchWidthOrHeight 0) and the reference height (1); with ConstantPixelSize it is
// `scaleFactor`.
class CanvasScaler final : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0;

    // The factor for a screen of this size; never zero or negative.
    float ScaleFor(int screenWidth, int screenHeight) const;
};

}  // namespace engine
