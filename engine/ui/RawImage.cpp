#include "engine/ui/RawImage.h"

#include "engine/ui/UiQuadWriter.h"

namespace engine {

void RawImage::Populate(UiQuadWriter& out) {
    out.Add(out.rect(), uvRect.min(), uvRect.max(), color, texture);
}

}  // namespace engine
