#include "engine/ui/Graphic.h"

#include "engine/reflect/Registry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Registers "Graphic" (name, fields, methods); called by RegisterEngineTypes().
void RegisterGraphic() {
    Register<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}

}  // namespace engine
