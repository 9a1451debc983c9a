// One tween: what it drives, how it is timed, its callbacks and its playback clock. A TweenRunner owns
// them; game code reaches one through a TweenHandle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "engine/core/Math.h"
#include "engine/tween/Easing.h"

namespace engine {

// What a looping tween does when a leg ends: start over from `from`, or play back the way it came.
enum class LoopType { Restart, Yoyo };

// How a tween is timed. A leg is one one-way run (from -> to, or to -> from on a yoyo's way back), and
// `loops` counts legs: 2 with Yoyo goes there and back and ends on `from`; 3 ends on `to` again. Any
// negative count loops forever; 0 counts as 1. Negative or NaN durations and delays count as 0.
struct TweenSettings {
    float duration = 0;  // seconds of one leg
    float delay = 0;     // seconds waited before OnStart and the first value
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;  // runs on unscaled frame time
};

// A value driven from `from` to `to`; the setter receives each new value.
template <typename T>
struct TweenTrack {
    T from{};
    T to{};
    std::function<void(T)> setter;
};

// A uniform scale: one float driven, handed to the setter as (s, s, s).
struct UniformScaleTrack {
    float from = 0;
    float to = 0;
    std::function<void(Vector3)> setter;
};

// What a tween drives; monostate drives nothing (a plain timer).
using TweenTarget = std::variant<std::monostate, TweenTrack<float>, TweenTrack<Vector2>, TweenTrack<Vector3>,
                                 UniformScaleTrack>;

class Tween {
public:
    Tween(TweenTarget target, const TweenSettings& settings);

    TweenSettings& Settings() { return settings_; }
    const TweenSettings& Settings() const { return settings_; }

    // Called once when the delay is over, before the first value.
    void SetOnStart(std::function<void()> callback) { onStart_ = std::move(callback); }
    // Called after each value is applied.
    void SetOnUpdate(std::function<void()> callback) { onUpdate_ = std::move(callback); }
    // Called once after the last value (never by itself for a tween that loops forever).
    void SetOnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); }
    // Ties the tween to an owner: once the token has expired the tween ends silently, without callbacks.
    void SetLifetime(std::weak_ptr<const void> token);

    // True until it completes, is killed or its lifetime expires; also while it waits out its delay.
    bool IsPlaying() const;

    // Moves the clock by this frame's time (scaled or unscaled, as set) and applies the new value. Order
    // within a frame: OnStart (once, when the delay is over), the value, OnUpdate, and after the last
    // leg's end value OnComplete. Time left over past a leg's end runs on into the next leg; the last leg
    // ends exactly on its end value. A zero duration applies the end value as soon as it starts. A
    // callback may kill this tween; nothing of it runs after that. Returns IsPlaying().
    bool Advance(float scaledDt, float unscaledDt);

    // Stops the tween. With complete it first starts it if it still waits (OnStart), then applies the end
    // value (the end of the last leg; `to` for one that loops forever), OnUpdate and OnComplete. A tween
    // whose lifetime has expired ends silently either way.
    void Kill(bool complete);

    // Ends the tween and drops its target and callbacks, so that what they captured is freed.
    void Release();

private:
    bool Live();
    bool Begin();
    bool CallOnUpdate();
    void ApplyLeg(std::int64_t leg, float t);
    void Finish(std::int64_t lastLeg);
    int LegCount() const;

    TweenTarget target_;
    TweenSettings settings_;
    std::function<void()> onStart_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
    std::weak_ptr<const void> lifetime_;
    bool hasLifetime_ = false;
    bool playing_ = true;
    bool started_ = false;
    bool completing_ = false;  // inside Finish: a nested Kill(true) has nothing left to do
    double waited_ = 0;        // seconds of delay waited so far
    double legTime_ = 0;       // seconds into the current leg
    std::int64_t leg_ = 0;
};

}  // namespace engine
