// An interface image: a sprite (or plain colour) drawn whole, sliced, or filled part-way as a bar.
#pragma once

#include "engine/reflect/EnumNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
template <>
struct EnumNames<ImageType> {
    static constexpr std::string_view names[] = {"Simple", "Sliced", "Filled"};
};

enum class FillMethod { Horizontal, Vertical };
template <>
struct EnumNames<FillMethod> {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical"};
};

// Simple stretches the sprite over the rectangle. Sliced keeps the sprite's border at its pixel size
// (divided by pixelsPerUnitMultiplier) and stretches the middle. Filled shows the part fillAmount (0..1)
// of the rectangle and of the picture, growing from fillOrigin: 0 left or bottom, 1 right or top.
// Without a sprite the image is a plain quad of its colour.
class Image : public Graphic {
public:
    Sprite sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    float pixelsPerUnitMultiplier = 1;

    void Populate(UiQuadWriter& out) override;

private:
    void PopulateSliced(UiQuadWriter& out, const Vector2& uvMin, const Vector2& uvMax);
};

}  // namespace engine
