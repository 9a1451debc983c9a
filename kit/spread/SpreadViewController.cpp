/*
 * Brings the promotion view in as a chain in which each stage is started by the completion of the
 * one before. OnEnable puts the cover, the controls and the button into their starting state and
 * launches the cover tween, whose completion launches the fade, whose completion calls StartPulse.
 * The stages share a showing number, so a chain left over from an earlier showing ends without a
 * pulse. OnDisable stops the pulse.
 */
#include "kit/spread/SpreadViewController.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/WorldTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Tamber::Spread {
namespace {
void SetScale(engine::Transform& transform, float scale) {
    transform.SetLocalScale({scale, scale, scale});
}
}  // namespace

// Registers "Tamber.Spread.SpreadViewController" (name, fields, methods); called by RegisterKitTypes().
void RegisterSpreadViewController() {
    engine::Register<SpreadViewController>("Tamber.Spread.SpreadViewController")
        .Field("interfaceCanvasGroup", &SpreadViewController::interfaceCanvasGroup)
        .Field("spreadCover", &SpreadViewController::spreadCover)
        .Field("spreadButton", &SpreadViewController::spreadButton);
}

void SpreadViewController::OnEnable() {
    // Both completions carry this number. If the view is hidden and shown again during the
    // entrance, the first chain holds 1 while entrance_ is already 2, so StartPulse turns the
    // first one away.
    const std::uint64_t entrance = ++entrance_;
    if (engine::Image* cover = spreadCover.get()) SetScale(cover->transform(), kCoverStartScale);
    if (engine::CanvasGroup* group = interfaceCanvasGroup.get()) {
        // The controls take input again only in StartPulse, after 0.35 + 1.5 = 1.85 seconds of
        // unscaled time.
        group->alpha = 0;
        group->interactable = false;
    }
    if (engine::GameObject* button = spreadButton.get())
        button->transform().SetRotation(engine::math::FromEuler({0, 0, 0}));

    // The tweens outlast this call, so they hold references and look the object up at each step;
    // one that has gone by then is skipped.
    const engine::Ref<engine::Image> cover = spreadCover;
    const engine::Ref<engine::CanvasGroup> group = interfaceCanvasGroup;
    const engine::Ref<SpreadViewController> self(this);
    engine::Tweens(world())
        .UniformScale(kCoverStartScale, 1, kCoverSeconds,
                      [cover](engine::Vector3 scale) {
                          if (engine::Image* image = cover.get()) image->transform().SetLocalScale(scale);
                      })
        .SetEase(engine::Ease::OutBack)
        .SetUnscaled()
        .SetLifetime(lifetime())
        .OnComplete([self, group, entrance] {
            SpreadViewController* view = self.get();
            if (!view) return;
            engine::Tweens(view->world())
                .Float(0, 1, kFadeSeconds,
                       [group](float alpha) {
                           if (engine::CanvasGroup* g = group.get()) g->alpha = alpha;
                       })
                .SetEase(engine::Ease::Linear)
                .SetUnscaled()
                .SetLifetime(view->lifetime())
                .OnComplete([self, entrance] {
                    if (SpreadViewController* v = self.get()) v->StartPulse(entrance);
                });
        });
}

void SpreadViewController::OnDisable() {
    if (tween.IsPlaying()) tween.Kill(false);
}

void SpreadViewController::StartPulse(std::uint64_t entrance) {
    // The view was hidden (and perhaps shown again) meanwhile: that showing's entrance owns the controls
    // now, and a pulse started here would outlive its own showing.
    if (entrance != entrance_ || !isActiveAndEnabled()) return;
    if (engine::CanvasGroup* group = interfaceCanvasGroup.get()) group->interactable = true;
    if (engine::GameObject* button = spreadButton.get()) SetScale(button->transform(), kPulseStartScale);
    const engine::Ref<engine::GameObject> target = spreadButton;
    // The loop count -1 never ends by itself, which is why the handle is kept for OnDisable. Yoyo
    // runs 0.9 to 1 and back, so a full beat takes 0.7 seconds.
    tween = engine::Tweens(world())
                .UniformScale(kPulseStartScale, 1, kPulseSeconds,
                              [target](engine::Vector3 scale) {
                                  if (engine::GameObject* b = target.get())
                                      b->transform().SetLocalScale(scale);
                              })
                .SetUnscaled()
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetLifetime(lifetime());
}

}  // namespace Tamber::Spread
