/*
 * Creates tweens and hands the per-frame work to a shared store. Each typed creator packs its
 * values and setter into a track, and Add checks the duration, stores the tween and returns a
 * handle. Handles refer to the store and not to the runner, so they keep working when the runner
 * is moved. A moved-from runner has no store, which is why the methods check for null.
 */
#include "engine/tween/TweenRunner.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenStore.h"

namespace engine {

TweenRunner::TweenRunner() : store_(std::make_shared<TweenStore>()) {}
TweenRunner::~TweenRunner() {
    // Free what tweens captured while the runner is still whole: destructors may use handles.
    if (store_) store_->KillAll();
}
TweenRunner::TweenRunner(TweenRunner&&) noexcept = default;
TweenRunner& TweenRunner::operator=(TweenRunner&&) noexcept = default;

TweenHandle TweenRunner::Float(float from, float to, float duration, std::function<void(float)> setter) {
    return Add(TweenTrack<float>{from, to, std::move(setter)}, duration, "Float");
}

TweenHandle TweenRunner::UniformScale(float from, float to, float duration,
                                      std::function<void(engine::Vector3)> setter) {
    // Has its own track type, so a single float is blended and widened to a vector only when the
    // setter is called.
    return Add(UniformScaleTrack{from, to, std::move(setter)}, duration, "UniformScale");
}

TweenHandle TweenRunner::Vector2(const engine::Vector2& from, const engine::Vector2& to, float duration,
                                 std::function<void(engine::Vector2)> setter) {
    // The engine:: prefix is needed because the method named Vector2 hides the type inside this
    // class.
    return Add(TweenTrack<engine::Vector2>{from, to, std::move(setter)}, duration, "Vector2");
}

TweenHandle TweenRunner::Vector3(const engine::Vector3& from, const engine::Vector3& to, float duration,
                                 std::function<void(engine::Vector3)> setter) {
    return Add(TweenTrack<engine::Vector3>{from, to, std::move(setter)}, duration, "Vector3");
}

void TweenRunner::Update(float scaledDt, float unscaledDt) {
    if (store_) store_->Update(scaledDt, unscaledDt);
}

void TweenRunner::KillAll() {
    if (store_) store_->KillAll();
}

std::size_t TweenRunner::Count() const {
    return store_ ? store_->Count() : 0;
}

TweenHandle TweenRunner::Add(TweenTarget target, float duration, const char* what) {
    // The negated test also catches NaN. Zero is accepted, and such a tween reaches its end value
    // on the update that starts it.
    if (!(duration >= 0)) {
        Log::Error(std::string("TweenRunner::") + what + ": duration " + std::to_string(duration) +
                   " is not a non-negative number; using 0");
        duration = 0;
    }
    if (!store_) store_ = std::make_shared<TweenStore>();  // a moved-from runner starts afresh
    TweenSettings settings;
    settings.duration = duration;
    // The setter is not called here but first during an update, so settings chained onto the
    // returned handle are in place before the first value.
    return TweenHandle(store_, store_->Add(std::move(target), settings));
}

}  // namespace engine
