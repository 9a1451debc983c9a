/*
 * Opens and closes one canvas with a chosen animation, sound and events. Open shows the content
 * first and then animates it, while Close animates first and hides the content only at the end, so
 * that the closing can be seen. Both report their end through OpenEnded or CloseEnded, which raise
 * the ended event and then run the caller's callback. While a tween runs, the group takes no
 * input.
 */
#include "kit/ui/TweeningCanvas.h"

#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/WorldTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "kit/audio/AudioPlayer.h"

namespace Tamber::UI {
namespace {
// The pitch of the click sound when a closing has no clip of its own.
constexpr float kCloseClickPitch = 0.6f;
}  // namespace

// Registers "Tamber.UI.TweeningCanvas" (name, fields, methods); called by RegisterKitTypes().
void RegisterTweeningCanvas() {
    // Open and Close also have overloads taking a callback, so the casts pick the ones without
    // arguments for calls by name.
    engine::Register<TweeningCanvas>("Tamber.UI.TweeningCanvas")
        .Field("defaultCanvas", &TweeningCanvas::defaultCanvas)
        .Field("key", &TweeningCanvas::key)
        .Field("content", &TweeningCanvas::content)
        .Field("mainCanvas", &TweeningCanvas::mainCanvas)
        .Field("animationType", &TweeningCanvas::animationType)
        .Field("openDuration", &TweeningCanvas::openDuration)
        .Field("closeDuration", &TweeningCanvas::closeDuration)
        .Field("playSFXOnOpen", &TweeningCanvas::playSFXOnOpen)
        .Field("audioClipOnOpen", &TweeningCanvas::audioClipOnOpen)
        .Field("openBeganEvent", &TweeningCanvas::openBeganEvent)
        .Field("openEndedEvent", &TweeningCanvas::openEndedEvent)
        .Field("playSFXOnClose", &TweeningCanvas::playSFXOnClose)
        .Field("audioClipOnClose", &TweeningCanvas::audioClipOnClose)
        .Field("closeBeganEvent", &TweeningCanvas::closeBeganEvent)
        .Field("closeEndedEvent", &TweeningCanvas::closeEndedEvent)
        .Method("Open", static_cast<void (TweeningCanvas::*)()>(&TweeningCanvas::Open))
        .Method("Close", static_cast<void (TweeningCanvas::*)()>(&TweeningCanvas::Close));
}

// Sets the first state directly, with no animation, sound or event.
void TweeningCanvas::Start() {
    ShowContent(defaultCanvas);
}

// The began event and the sound come before the choice of animation, so they also happen with
// NONE. The callback runs after openEndedEvent.
void TweeningCanvas::Open(Callback callback) {
    ShowContent(true);
    openBeganEvent.Invoke();
    if (playSFXOnOpen) PlaySound(audioClipOnOpen, 1.0f);

    engine::TweenRunner& tweens = engine::Tweens(world());
    engine::TweenHandle tween;
    switch (animationType) {
        // Ends inside this call: the callback has already run when Open returns, and input is
        // never switched off on the way.
        case AnimationType::NONE:
            OpenEnded(callback);
            return;
        case AnimationType::FADE:
            // Set at once, so that the content just shown does not appear at its old alpha before
            // the tween's first step.
            SetGroupAlpha(0);
            tween = tweens.Float(0, 1, openDuration, [group = mainCanvas](float alpha) {
                if (group) group->alpha = alpha;
            });
            break;
        case AnimationType::SCALE:
            SetGroupScale(kClosedScale);
            tween = tweens.UniformScale(kClosedScale, 1, openDuration,
                                        [group = mainCanvas](engine::Vector3 scale) {
                                            if (group) group->transform().SetLocalScale(scale);
                                        });
            break;
        case AnimationType::DELAY:
            // Serves as a timer: with this object's scale at 1 the tween runs from 1 to 1, and
            // only openDuration counts. It acts on the component's own transform, not on the
            // group's.
            tween = tweens.UniformScale(transform().localScale().x, 1, openDuration,
                                        [self = engine::Ref<TweeningCanvas>(this)](engine::Vector3 scale) {
                                            if (self) self->transform().SetLocalScale(scale);
                                        });
            break;
        default:
            return;
    }
    // Shared by the three animated kinds. The back ease runs past its target before settling, so a
    // SCALE opening briefly exceeds 1. The callbacks below hold a plain this, which is why the
    // tween is bound to the component's lifetime.
    tween.SetEase(engine::Ease::OutBack)
        .SetUnscaled()
        .SetLifetime(lifetime())
        .OnStart([this] { OpenBagan(); })
        .OnComplete([this, callback = std::move(callback)] { OpenEnded(callback); });
}

// The content stays active until CloseEnded. Each animated kind sets its own ease and start step
// here, and the settings they share are added at the end.
void TweeningCanvas::Close(Callback callback) {
    closeBeganEvent.Invoke();
    if (playSFXOnClose) PlaySound(audioClipOnClose, kCloseClickPitch);

    engine::TweenRunner& tweens = engine::Tweens(world());
    engine::TweenHandle tween;
    switch (animationType) {
        case AnimationType::NONE:
            CloseEnded(callback);
            return;
        case AnimationType::FADE:
            tween = tweens
                        .Float(1, 0, closeDuration,
                               [group = mainCanvas](float alpha) {
                                   if (group) group->alpha = alpha;
                               })
                        .SetEase(engine::Ease::InBack)
                        .OnStart([this] {
                            // The start value is applied when the tween starts, so the fade runs
                            // from full alpha whatever value the group had before.
                            SetGroupAlpha(1);
                            CloseBagan();
                        });
            break;
        // Shrinks from 1 to kClosedScale; the InBack ease first swells slightly above 1 before it
        // turns inward.
        case AnimationType::SCALE:
            tween = tweens
                        .UniformScale(1, kClosedScale, closeDuration,
                                      [group = mainCanvas](engine::Vector3 scale) {
                                          if (group) group->transform().SetLocalScale(scale);
                                      })
                        .SetEase(engine::Ease::InBack)
                        .OnStart([this] {
                            SetGroupScale(1);
                            CloseBagan();
                        });
            break;
        case AnimationType::DELAY:
            tween = tweens
                        .UniformScale(transform().localScale().x, 1, closeDuration,
                                      [self = engine::Ref<TweeningCanvas>(this)](engine::Vector3 scale) {
                                          if (self) self->transform().SetLocalScale(scale);
                                      })
                        .SetEase(engine::Ease::OutBack)
                        .OnStart([this] { CloseBagan(); });
            break;
        default:
            return;
    }
    tween.SetUnscaled().SetLifetime(lifetime()).OnComplete([this, callback = std::move(callback)] {
        CloseEnded(callback);
    });
}

// Keeps the group's controls from being used halfway through the animation; OpenEnded gives input
// back.
void TweeningCanvas::OpenBagan() {
    SetGroupInput(false);
}

// Input is restored before the event and the callback, so either of them may switch it off again
// and have that last.
void TweeningCanvas::OpenEnded(const Callback& callback) {
    SetGroupInput(true);
    openEndedEvent.Invoke();
    if (callback) callback();
}

void TweeningCanvas::CloseBagan() {
    SetGroupInput(false);
}

// The content is hidden first, so listeners and the callback find the canvas already closed. After
// an animated closing the group's input stays off until the next OpenEnded.
void TweeningCanvas::CloseEnded(const Callback& callback) {
    ShowContent(false);
    closeEndedEvent.Invoke();
    if (callback) callback();
}

void TweeningCanvas::ShowContent(bool shown) {
    if (engine::GameObject* object = content.get()) object->SetActive(shown);
}

// The two flags change together, so the group is either fully open to input or fully shut; without
// a group this does nothing.
void TweeningCanvas::SetGroupInput(bool on) {
    if (engine::CanvasGroup* group = mainCanvas.get()) {
        group->interactable = on;
        group->blocksRaycasts = on;
    }
}

void TweeningCanvas::SetGroupAlpha(float alpha) {
    if (engine::CanvasGroup* group = mainCanvas.get()) group->alpha = alpha;
}

void TweeningCanvas::SetGroupScale(float scale) {
    if (engine::CanvasGroup* group = mainCanvas.get())
        group->transform().SetLocalScale({scale, scale, scale});
}

// A clip of the canvas's own replaces the click, and clickPitch is then unused. Without one the
// click plays at 1.0 for opening and 0.6 for closing, so the two sound different.
void TweeningCanvas::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float clickPitch) {
    if (!Audio::AudioPlayer::IsInstanceExists()) return;
    Audio::AudioPlayer& player = *Audio::AudioPlayer::instance();
    if (clip)
        player.PlaySFX(clip, 1.0f, false);
    else
        player.PlaySFX(clickPitch);
}

}  // namespace Tamber::UI
