// What the event system tells a control about the primary pointer.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Graphic;

struct PointerEventData {
    Vector2 position{0, 0};       // screen pixels, origin at the bottom left
    Vector2 pressPosition{0, 0};  // where the press began
    Graphic* hit = nullptr;       // the graphic under the pointer now; valid during the call only
};

}  // namespace engine
