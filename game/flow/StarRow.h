// A row of star pictures showing a level's stars: the first ones earned in the filled colour, the rest in
// the empty one, with an optional note shown while one is empty; with a pop time set, the earned ones grow
// in one after another.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
}  // namespace engine

class StarRow : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> stars;  // left to right
    engine::Color filledColor{1.0f, 0.83f, 0.28f, 1};
    engine::Color emptyColor{0.2f, 0.23f, 0.4f, 1};
    float popSeconds = 0;      // each earned star grows from nothing over this long; 0 shows them at once
    float popDelay = 0;        // unscaled seconds before the first one grows
    float popInterval = 0.2f;  // between one star's start and the next's
    engine::Ref<engine::GameObject> missingNote;  // shown while a star is empty (how to earn them all)

    // Fills the first `count` stars (clamped to the row) and empties the others.
    void Show(int count);
    // The stars filled by the last Show.
    int shown() const { return shown_; }

private:
    int shown_ = 0;
};
