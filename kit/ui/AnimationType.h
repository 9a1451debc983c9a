// How a tweening canvas animates when it opens and closes.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/reflect/EnumNames.h"

namespace Tamber::UI {

// Stored as a 32-bit integer; scenes may give the number or the name.
enum class AnimationType : int32_t {
    NONE = 0,   // no animation: opening and closing end at once
    FADE = 1,   // the group's alpha 0 -> 1 on opening, to 0 on closing
    SCALE = 2,  // the group's scale 0.75 -> 1 on opening, 1 -> 0.75 on closing
    DELAY = 3,  // nothing moves; the change just lasts its duration
};

}  // namespace Tamber::UI

template <>
struct engine::EnumNames<Tamber::UI::AnimationType> {
    static constexpr std::string_view names[] = {"NONE", "FADE", "SCALE", "DELAY"};
};
