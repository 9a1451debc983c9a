// A position or rotation animation set in the scene, played forward and backwards from code or events.
#pragma once

#include "engine/core/Math.h"
#include "engine/events/EventList.h"
#include "engine/reflect/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

template <>
struct EnumNames<Ease> {
    static constexpr std::string_view names[] = {
        "Linear",    "InQuad",    "OutQuad",    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",
        "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",  "InOutQuint", "InSine",
        "OutSine",   "InOutSine", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",    "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce", "InOutBounce"};
};

class TweenAnimation : public Component {
public:
    enum class Kind { LocalPosition, LocalRotation };

    Kind kind = Kind::LocalPosition;
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};  // a rotation's values are Euler angles in degrees
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    bool unscaledTime = false;
    bool playOnStart = false;
    EventList onForwardComplete;
    EventList onBackwardComplete;

    void Start() override;
    void OnDestroy() override;

    // Plays from where the animation stands towards `to` (forward) or back towards `from`.
    void PlayForward();
    void PlayBackwards();
    // Jumps to the start without playing.
    void Rewind();
    bool IsPlaying() const { return tween_.IsPlaying(); }
    // 0 at `from`, 1 at `to`, before easing.
    float progress() const { return progress_; }

private:
    void Play(bool forward);
    void Apply();

    float progress_ = 0;
    TweenHandle tween_;
};

template <>
struct EnumNames<TweenAnimation::Kind> {
    static constexpr std::string_view names[] = {"LocalPosition", "LocalRotation"};
};

}  // namespace engine
