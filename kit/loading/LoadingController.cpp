/*
 * Runs two independent sequences: the cover's entrance and the progress countdown. Start shows the
 * cover and starts a scale tween, whose completion calls SlideIn to move the top object and the
 * slider. Meanwhile Update adds up frame time and loads the scene once it exceeds maxDuration,
 * without waiting for the entrance. The tweens use unscaled time, the countdown Time::deltaTime.
 */
#include "kit/loading/LoadingController.h"

#include <cmath>
#include <string>

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/WorldTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/spread/SpreadManager.h"

namespace Tamber::Loading {
namespace {
// Slides a rectangle's anchored Y position to `y` on unscaled time.
void SlideY(engine::World& world, const engine::Ref<engine::RectTransform>& target, float y, float seconds,
            const std::weak_ptr<const void>& lifetime) {
    engine::RectTransform* rect = target.get();
    if (!rect) return;
    engine::Tweens(world)
        .Float(rect->anchoredPosition.y, y, seconds,
               [target](float value) {
                   // Looked up again on each step, because the rectangle may be gone before the
                   // tween ends.
                   if (engine::RectTransform* r = target.get()) r->anchoredPosition.y = value;
               })
        .SetUnscaled()
        .SetLifetime(lifetime);
}
}  // namespace

// Registers "Tamber.Loading.LoadingController" (name, fields, methods); called by RegisterKitTypes().
void RegisterLoadingController() {
    engine::Register<LoadingController>("Tamber.Loading.LoadingController")
        .Field("topObject", &LoadingController::topObject)
        .Field("coverImage", &LoadingController::coverImage)
        .Field("progressSlider", &LoadingController::progressSlider)
        .Field("progressText", &LoadingController::progressText)
        .Field("maxDuration", &LoadingController::maxDuration);
}

void LoadingController::Start() {
    engine::Image* cover = coverImage.get();
    // Without a promotion manager the cover keeps the scene's picture.
    ShowCover();
    // Set at once, so that the cover is not drawn at full size before the tween's first step.
    if (cover) cover->transform().SetLocalScale({kCoverStartScale, kCoverStartScale, kCoverStartScale});

    const engine::Ref<engine::Image> target = coverImage;
    const engine::Ref<LoadingController> self(this);
    // Started even without a cover image: the setter then does nothing, but completion still
    // brings in the top object and slider.
    engine::Tweens(world())
        .UniformScale(kCoverStartScale, 1, kCoverSeconds,
                      [target](engine::Vector3 scale) {
                          if (engine::Image* image = target.get()) image->transform().SetLocalScale(scale);
                      })
        .SetEase(engine::Ease::OutBack)
        .SetUnscaled()
        .SetLifetime(lifetime())
        .OnComplete([self] {
            if (LoadingController* loading = self.get()) loading->SlideIn();
        });
}

// Listens only while enabled; OnDisable must remove the same object and method pair.
void LoadingController::OnEnable() {
    Spread::SpreadManager::SpreadPictureCached.Add(this, &LoadingController::ShowCover);
}

void LoadingController::OnDisable() {
    Spread::SpreadManager::SpreadPictureCached.Remove(this, &LoadingController::ShowCover);
}

// May run repeatedly, from Start and on each cached picture. When there is neither a picture nor a
// configuration, the empty sprite is assigned and replaces the scene's picture.
void LoadingController::ShowCover() {
    engine::Image* cover = coverImage.get();
    const Spread::SpreadManager* manager = Spread::SpreadManager::instance();
    if (!cover || !manager) return;
    engine::Sprite picture = manager->GetAppCover();
    // A cover still downloading, or refused, leaves the scene's picture in place.
    if (picture || !manager->spreadConfig()) cover->sprite = std::move(picture);
}

void LoadingController::SlideIn() {
    SlideY(world(), topObject, kTopObjectY, kSlideSeconds, lifetime());
    // If the slider's transform is not a RectTransform, the cast gives null and SlideY skips it.
    if (engine::Slider* slider = progressSlider.get())
        SlideY(world(),
               engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(&slider->transform())),
               kSliderY, kSlideSeconds, lifetime());
}

void LoadingController::Update() {
    if (isDone_) return;
    timer_ += engine::Time::deltaTime();
    // A zero length counts as already over.
    const float fraction = maxDuration > 0 ? timer_ / maxDuration : 1.0f;
    if (engine::Slider* slider = progressSlider.get()) slider->SetValue(fraction);
    if (engine::Text* text = progressText.get()) {
        // Rounded down so that 100% is not shown early: with maxDuration 5, a timer of 4.99 gives
        // 99.8 and shows "99%".
        const float percent = maxDuration > 0 ? std::floor(timer_ * 100 / maxDuration) : 100.0f;
        text->text = std::to_string(static_cast<long long>(percent)) + "%";
    }
    if (timer_ > maxDuration) {
        // Set before the load, so that later updates return at once and the scene is requested
        // only once.
        isDone_ = true;
        engine::SceneManager::LoadScene(0);
    }
}

}  // namespace Tamber::Loading
