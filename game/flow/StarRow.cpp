/*
 * Shows a result as a row of star images, the earned ones coloured as filled from the first on and
 * popped in one after another. Show sets colour and scale for the whole row on each call, so the
 * row can be reused for another count.
 */
#include "game/flow/StarRow.h"

#include <algorithm>

#include "engine/reflect/Registry.h"
#include "engine/tween/WorldTweens.h"
#include "engine/ui/Image.h"

// Registers "StarRow" (name, fields, methods); called by RegisterGameTypes().
void RegisterStarRow() {
    engine::Register<StarRow>("StarRow")
        .Field("stars", &StarRow::stars)
        .Field("filledColor", &StarRow::filledColor)
        .Field("emptyColor", &StarRow::emptyColor)
        .Field("popSeconds", &StarRow::popSeconds)
        .Field("popDelay", &StarRow::popDelay)
        .Field("popInterval", &StarRow::popInterval)
        .Field("missingNote", &StarRow::missingNote)
        .Method("Show", &StarRow::Show);
}

void StarRow::Show(int count) {
    // A row of 3 images given 5 shows 3, and a negative count shows none.
    shown_ = std::clamp(count, 0, static_cast<int>(stars.size()));
    if (missingNote) missingNote->SetActive(shown_ < static_cast<int>(stars.size()));
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        engine::Image* star = stars[static_cast<size_t>(i)].get();
        if (!star) continue;
        const bool filled = i < shown_;
        star->color = filled ? filledColor : emptyColor;
        engine::Transform& place = star->transform();
        if (!filled || popSeconds <= 0) {
            place.SetLocalScale(engine::Vector3(1));
            continue;
        }
        // Hidden at once, since the tween waits for its delay and the star would otherwise stand
        // at full size until then.
        place.SetLocalScale(engine::Vector3(0));
        const engine::Ref<engine::Image> target(star);
        // With a delay of 0.2 and an interval of 0.15, the third star starts at 0.5 seconds.
        engine::Tweens(world())
            .UniformScale(0, 1, popSeconds,
                          [target](engine::Vector3 scale) {
                              if (target) target->transform().SetLocalScale(scale);
                          })
            .SetDelay(popDelay + popInterval * static_cast<float>(i))
            .SetEase(engine::Ease::OutBack)
            .SetUnscaled()
            .SetLifetime(lifetime());
    }
}
