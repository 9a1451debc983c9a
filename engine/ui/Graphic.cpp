#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}

}  // namespace engine
