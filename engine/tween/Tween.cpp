/*
 * Plays one tween on its own clock. Advance spends frame time on the delay first, then on the
 * current leg, and ApplyLeg turns the position in that leg into an eased value for the setter.
 * Kill(true) and the end of the last leg both go through Finish. Setters and callbacks may kill
 * the tween from inside, so the code asks Live() again after running them and before going on.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

// Exact at both ends: e = 0 gives `from`, e = 1 gives `to`.
template <typename T>
T Lerp(const T& from, const T& to, float e) {
    if (e == 1) return to;
    if (e == 0) return from;
    // Back and Elastic curves give e outside [0, 1], and the blend then runs past the ends: from 0
    // to 10 with e = 1.1 gives 11.
    return from * (1 - e) + to * e;
}

double NonNegative(float seconds) {
    // NaN fails the comparison too, so it also becomes 0.
    return seconds > 0 ? seconds : 0;
}

}  // namespace

Tween::Tween(TweenTarget target, const TweenSettings& settings)
    : target_(std::move(target)), settings_(settings) {}

void Tween::SetLifetime(std::weak_ptr<const void> token) {
    lifetime_ = std::move(token);
    // An empty weak_ptr also counts as expired, so without this flag a tween with no owner would
    // end at once.
    hasLifetime_ = true;
}

bool Tween::IsPlaying() const {
    return playing_ && !(hasLifetime_ && lifetime_.expired());
}

bool Tween::Live() {
    // Records the expiry in playing_, which IsPlaying cannot do because it is const.
    if (playing_ && hasLifetime_ && lifetime_.expired()) playing_ = false;
    return playing_;
}

int Tween::LegCount() const {
    return settings_.loops == 0 ? 1 : settings_.loops;
}

bool Tween::Advance(float scaledDt, float unscaledDt) {
    if (!Live()) return false;
    double dt = settings_.unscaled ? unscaledDt : scaledDt;
    if (!(dt > 0)) dt = 0;

    if (!started_) {
        const double delay = NonNegative(settings_.delay);
        waited_ += dt;
        if (waited_ < delay) return true;
        // Time beyond the delay goes into the first leg: with a delay of 0.5, 0.4 already waited
        // and a frame of 0.2, the leg starts 0.1 in.
        dt = waited_ - delay;
        if (!Begin()) return false;
    }

    // Read after Begin, so a loop count or duration changed by OnStart already counts in this
    // frame.
    const int legs = LegCount();
    const double duration = NonNegative(settings_.duration);
    if (duration <= 0) {
        if (legs > 0) {
            Finish(legs - 1);
            return false;
        }
        // Looping forever with no duration: hold the end value.
        ApplyLeg(0, 1);
        return Live() && CallOnUpdate();
    }

    legTime_ += dt;
    // One long frame can cross several legs. With duration 2, leg 0 and legTime_ 5, passed is 2:
    // three legs leave leg 2 at 1 second, so t = 0.5, while two legs finish.
    const double passed = std::floor(legTime_ / duration);
    if (legs > 0 && static_cast<double>(leg_) + passed >= legs) {
        Finish(legs - 1);
        return false;
    }
    if (passed > 0) {
        leg_ += static_cast<std::int64_t>(passed);
        legTime_ = std::max(0.0, legTime_ - passed * duration);
    }
    ApplyLeg(leg_, static_cast<float>(legTime_ / duration));
    return Live() && CallOnUpdate();
}

void Tween::Kill(bool complete) {
    if (!Live()) return;
    if (!complete) {
        playing_ = false;
        return;
    }
    // Comes from a setter or OnUpdate run by Finish; going on would enter Finish again.
    if (completing_) return;
    if (!started_ && !Begin()) return;
    const int legs = LegCount();
    Finish(legs > 0 ? legs - 1 : 0);
}

void Tween::Release() {
    playing_ = false;
    // Move everything out first, so destructors of captured state see a consistent tween.
    TweenTarget target = std::exchange(target_, std::monostate{});
    std::function<void()> onStart = std::exchange(onStart_, nullptr);
    std::function<void()> onUpdate = std::exchange(onUpdate_, nullptr);
    std::function<void()> onComplete = std::exchange(onComplete_, nullptr);
    std::weak_ptr<const void> lifetime = std::exchange(lifetime_, {});
}

bool Tween::Begin() {
    // Set before the callback, so a Kill(true) from OnStart goes straight to Finish instead of
    // starting twice.
    started_ = true;
    // Called once: take it out, so replacing it from inside is safe.
    std::function<void()> callback = std::exchange(onStart_, nullptr);
    if (callback) callback();
    return Live();
}

bool Tween::CallOnUpdate() {
    if (onUpdate_) {
        // Moved out while it runs, so a replacement set from inside does not destroy the running
        // function. It goes back only if none was set.
        std::function<void()> callback = std::exchange(onUpdate_, nullptr);
        callback();
        if (!onUpdate_) onUpdate_ = std::move(callback);
    }
    return Live();
}

void Tween::ApplyLeg(std::int64_t leg, float t) {
    // A yoyo's way back plays the leg in reverse time, so the curve mirrors.
    const bool forward = settings_.loopType == LoopType::Restart || leg % 2 == 0;
    // Leg 1 of a yoyo at t = 0.25 evaluates the curve at 0.75; at t = 1 it evaluates 0, which is
    // `from`.
    const float e = Evaluate(settings_.ease, forward ? t : 1 - t);
    std::visit(
        [e](auto& track) {
            using Track = std::decay_t<decltype(track)>;
            if constexpr (std::is_same_v<Track, std::monostate>) {
                return;
            } else if constexpr (std::is_same_v<Track, UniformScaleTrack>) {
                if (track.setter) track.setter(Vector3(Lerp(track.from, track.to, e)));
            } else {
                if (track.setter) track.setter(Lerp(track.from, track.to, e));
            }
        },
        target_);
}

void Tween::Finish(std::int64_t lastLeg) {
    completing_ = true;
    leg_ = lastLeg;
    legTime_ = NonNegative(settings_.duration);
    ApplyLeg(lastLeg, 1);
    if (!Live() || !CallOnUpdate()) return;
    // Cleared before OnComplete, so inside that callback the tween already counts as ended and
    // killing it does nothing.
    playing_ = false;
    std::function<void()> callback = std::exchange(onComplete_, nullptr);
    if (callback) callback();
}

}  // namespace engine
