/*
 * Keeps two images in step with the promotion record held by SpreadManager. Awake saves the
 * scene's pictures as fallbacks, OnEnable subscribes to the manager's two static events and starts
 * the bob, and OnDisable ends both. A new record refreshes the icon; a newly cached picture
 * refreshes icon and cover. DoView fills and opens the cover, and DoSpread opens the market
 * through the manager and closes the cover again.
 */
#include "kit/spread/SpreadController.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/WorldTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/audio/AudioPlayer.h"
#include "kit/spread/SpreadManager.h"

namespace Tamber::Spread {
// Registers "Tamber.Spread.SpreadController" (name, fields, methods); called by RegisterKitTypes().
void RegisterSpreadController() {
    engine::Register<SpreadController>("Tamber.Spread.SpreadController")
        .Field("spreadIcon", &SpreadController::spreadIcon)
        .Field("coverRoot", &SpreadController::coverRoot)
        .Field("spreadCover", &SpreadController::spreadCover)
        .Method("DoView", &SpreadController::DoView)
        .Method("DoSpread", &SpreadController::DoSpread);
}

namespace {
// The promotion's picture, or the shipped one while the manager has a record but no picture to show.
engine::Sprite PictureOr(engine::Sprite picture, const engine::Sprite& shipped) {
    // Without a manager or a record an empty picture stays empty. With a record, say while its
    // icon is still downloading, the empty picture is replaced by the shipped one.
    const SpreadManager* manager = SpreadManager::instance();
    if (picture || !manager || !manager->spreadConfig()) return picture;
    return shipped;
}
}  // namespace

void SpreadController::Awake() {
    // Read before ShowIcon and ShowCover first overwrite the sprites; later the scene's own
    // pictures could not be recovered from the images.
    if (const engine::Image* icon = spreadIcon.get()) shippedIcon_ = icon->sprite;
    if (const engine::Image* cover = spreadCover.get()) shippedCover_ = cover->sprite;
}

void SpreadController::Start() {
    started_ = true;
    UpdateSpreadAppIcon();
}

void SpreadController::OnEnable() {
    // The events are static and keep a plain pointer to this object, so each Add needs its
    // matching Remove in OnDisable. Without it, a later Raise would still call a disabled or
    // destroyed component, and the next enabling would make the handler run twice.
    SpreadManager::SpreadAppUpdated.Add(this, &SpreadController::OnSpreadAppUpdated);
    SpreadManager::SpreadPictureCached.Add(this, &SpreadController::OnSpreadPictureCached);
    // A picture cached while the button was disabled shows now; the first enabling leaves it to Start.
    if (started_ && SpreadManager::IsInstanceExists()) ShowIcon();
    if (engine::GameObject* cover = coverRoot.get()) cover->SetActive(false);
    SetIconPosition(0);
    // The tween's step captures this reference instead of the controller and resolves it each
    // time, so an image that is gone is skipped.
    const engine::Ref<engine::Image> icon = spreadIcon;
    // One pass moves the icon from 0 to 50 in half a second and the next brings it back, so a full
    // bob takes one second.
    tween = engine::Tweens(world())
                .Float(0, kBobHeight, kBobSeconds,
                       [icon](float y) {
                           if (engine::Image* image = icon.get())
                               if (engine::RectTransform* rect = image->rectTransform())
                                   rect->anchoredPosition.y = y;
                       })
                .SetUnscaled()
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetLifetime(lifetime());
}

void SpreadController::OnDisable() {
    SpreadManager::SpreadAppUpdated.Remove(this, &SpreadController::OnSpreadAppUpdated);
    SpreadManager::SpreadPictureCached.Remove(this, &SpreadController::OnSpreadPictureCached);
    // The height is not reset here; the next OnEnable puts the icon back at 0 before starting a
    // new bob.
    if (tween.IsPlaying()) tween.Kill(false);
}

void SpreadController::UpdateSpreadAppIcon() {
    if (!SpreadManager::IsInstanceExists()) {
        if (engine::Image* icon = spreadIcon.get()) icon->gameObject().SetActive(false);
        return;
    }
    ShowIcon();
    // A running bob carries on from here.
    SetIconPosition(0);
}

void SpreadController::OnSpreadAppUpdated() {
    UpdateSpreadAppIcon();
}

void SpreadController::OnSpreadPictureCached() {
    if (!SpreadManager::IsInstanceExists()) return;
    // Only the pictures change; the bob goes on where it is.
    ShowIcon();
    ShowCover();
}

// Needs an existing manager, as instance() is used without a test; the callers check for one
// first. ShowCover has the same precondition.
void SpreadController::ShowIcon() {
    if (engine::Image* icon = spreadIcon.get())
        icon->sprite = PictureOr(SpreadManager::instance()->GetAppIcon(), shippedIcon_);
}

void SpreadController::ShowCover() {
    if (engine::Image* cover = spreadCover.get())
        cover->sprite = PictureOr(SpreadManager::instance()->GetAppCover(), shippedCover_);
}

void SpreadController::DoView() {
    PlayClick();
    if (SpreadManager::IsInstanceExists()) {
        // Filled at each opening because a new record refreshes only the icon; otherwise the cover
        // could still show the previous promotion.
        ShowCover();
        SendEvent("view");
    }
    if (engine::GameObject* cover = coverRoot.get()) cover->SetActive(true);
}

void SpreadController::DoSpread() {
    PlayClick();
    if (SpreadManager* manager = SpreadManager::instance()) {
        manager->DoSpread();
        // The name is still the opened app's: a next record arrives later.
        SendEvent("spread");
    }
    if (engine::GameObject* cover = coverRoot.get()) cover->SetActive(false);
}

void SpreadController::PlayClick() {
    if (Audio::AudioPlayer* player = Audio::AudioPlayer::instance()) player->PlaySFX(1.0f);
}

// Sends nothing unless both managers exist. The name follows the current language, so one app can
// be reported under its zhName or its enName.
void SpreadController::SendEvent(const char* type) {
    Analytics::AnalyticsManager* analytics = Analytics::AnalyticsManager::instance();
    SpreadManager* manager = SpreadManager::instance();
    if (!analytics || !manager) return;
    analytics->CustomEvent("spread", {{"type", type}, {"name", manager->GetAppName()}});
}

// Sets x to 0 as well, while the bob's steps write only y.
void SpreadController::SetIconPosition(float y) {
    if (engine::Image* icon = spreadIcon.get())
        if (engine::RectTransform* rect = icon->rectTransform()) rect->anchoredPosition = {0, y};
}

}  // namespace Tamber::Spread
