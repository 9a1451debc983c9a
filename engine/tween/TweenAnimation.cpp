/*
 * Moves a transform between two poses by running a linear tween over progress_, from which Apply
 * works out the eased pose. Play kills the running tween and starts a new one from the current
 * progress_, so a change of direction midway continues without a jump. Completion events fire only
 * when a run reaches its end, since the kills here are silent.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/WorldTweens.h"

namespace engine {
// Registers "TweenAnimation" (name, fields, methods); called by RegisterEngineTypes().
void RegisterTweenAnimation() {
    Register<TweenAnimation>("TweenAnimation")
        .Field("kind", &TweenAnimation::kind)
        .Field("from", &TweenAnimation::from)
        .Field("to", &TweenAnimation::to)
        .Field("duration", &TweenAnimation::duration)
        .Field("delay", &TweenAnimation::delay)
        .Field("ease", &TweenAnimation::ease)
        .Field("unscaledTime", &TweenAnimation::unscaledTime)
        .Field("playOnStart", &TweenAnimation::playOnStart)
        .Field("onForwardComplete", &TweenAnimation::onForwardComplete)
        .Field("onBackwardComplete", &TweenAnimation::onBackwardComplete)
        .Method("PlayForward", &TweenAnimation::PlayForward)
        .Method("PlayBackwards", &TweenAnimation::PlayBackwards)
        .Method("Rewind", &TweenAnimation::Rewind);
}

void TweenAnimation::Start() {
    if (playOnStart) PlayForward();
}

void TweenAnimation::OnDestroy() {
    tween_.Kill();
}

void TweenAnimation::PlayForward() {
    Play(true);
}
void TweenAnimation::PlayBackwards() {
    Play(false);
}

void TweenAnimation::Rewind() {
    // Killed first, or the running tween would overwrite progress_ on its next update.
    tween_.Kill();
    progress_ = 0;
    Apply();
}

void TweenAnimation::Play(bool forward) {
    tween_.Kill();
    const float target = forward ? 1.0f : 0.0f;
    // Keeps the speed the same for partial runs: with duration 2 and progress_ 0.25, forward takes
    // 1.5 seconds and backwards 0.5.
    const float remaining = duration * std::abs(target - progress_);
    // The tween stays linear because Apply does the easing; easing here as well would apply a
    // curve twice. The setter captures this, so the lifetime token must end the tween along with
    // the component.
    tween_ =
        Tweens(world())
            .Float(progress_, target, remaining,
                   [this](float p) {
                       // Stored before Apply, which reads it.
                       progress_ = p;
                       Apply();
                   })
            .SetEase(Ease::Linear)
            .SetDelay(delay)
            .SetUnscaled(unscaledTime)
            .SetLifetime(lifetime())
            .OnComplete([this, forward] { (forward ? onForwardComplete : onBackwardComplete).Invoke(); });
}

void TweenAnimation::Apply() {
    const float t = Evaluate(ease, progress_);
    const Vector3 value = from + (to - from) * t;
    if (kind == Kind::LocalPosition) {
        transform().SetLocalPosition(value);
    } else {
        // Angles blend per component, not along the shortest turn: 350 to 10 passes through 180
        // halfway.
        transform().SetLocalEulerAngles(value);
    }
}

}  // namespace engine
