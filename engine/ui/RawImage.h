// An interface image of any texture, render textures included, showing the part given by uvRect.
#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    // The part of the texture shown, in uv (0..1, from the bottom left): x, y, width, height.
    Rect uvRect{0, 0, 1, 1};

    void Populate(UiQuadWriter& out) override;
};

}  // namespace engine
