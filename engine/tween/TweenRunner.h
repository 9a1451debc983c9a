// Runs a set of tweens: they are created here, advanced by one Update per frame and reached afterwards
// through handles. No globals: whoever owns the runner drives it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class TweenStore;

// A new tween starts on the next Update (also when created from a callback during one), with the default
// settings: no delay, OutQuad, once, scaled time. Tweens advance in creation order. Callbacks may create
// and kill tweens, their own included, during Update; the runner itself must not be destroyed from one.
// Destroying the runner ends every tween without callbacks.
class TweenRunner {
public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;
    TweenRunner(TweenRunner&&) noexcept;
    TweenRunner& operator=(TweenRunner&&) noexcept;

    // A float from `from` to `to` over `duration` seconds; the setter gets each value.
    TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter);
    // A uniform scale: the float is handed to the setter as (s, s, s).
    TweenHandle UniformScale(float from, float to, float duration,
                             std::function<void(engine::Vector3)> setter);
    // A 2D value, such as an anchored position.
    TweenHandle Vector2(const engine::Vector2& from, const engine::Vector2& to, float duration,
                        std::function<void(engine::Vector2)> setter);
    TweenHandle Vector3(const engine::Vector3& from, const engine::Vector3& to, float duration,
                        std::function<void(engine::Vector3)> setter);

    // Advances every tween by one frame: scaled tweens by scaledDt, unscaled ones by unscaledDt.
    void Update(float scaledDt, float unscaledDt);
    // Stops every tween silently (no OnComplete).
    void KillAll();
    // Tweens still playing, waiting ones included.
    std::size_t Count() const;

private:
    TweenHandle Add(TweenTarget target, float duration, const char* what);

    std::shared_ptr<TweenStore> store_;
};

}  // namespace engine
