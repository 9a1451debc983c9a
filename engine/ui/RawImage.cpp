#include "engine/ui/RawImage.h"

#include "engine/reflect/Registry.h"
#include "engine/ui/UiQuadWriter.h"

namespace engine {

// Registers "RawImage" (name, fields, methods); called by RegisterEngineTypes().
void RegisterRawImage() {
    Register<RawImage>("RawImage")
        .Base<Graphic>()
        .Field("texture", &RawImage::texture)
        .Field("uvRect", &RawImage::uvRect);
}

void RawImage::Populate(UiQuadWriter& out) {
    out.Add(out.rect(), uvRect.min(), uvRect.max(), color, texture);
}

}  // namespace engine
