// A cheap, copyable reference to one tween of a runner, by id. Calls on a tween that has completed, was
// killed or whose runner is gone do nothing, so a stale handle is harmless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenStore;

class TweenHandle {
public:
    // An empty handle: names no tween.
    TweenHandle() = default;

    // True while the tween waits out its delay or runs.
    bool IsPlaying() const;
    // Stops the tween; with complete it jumps to the end value and calls OnComplete (see Tween::Kill).
    void Kill(bool complete = false) const;

    // Fluent setters; each returns this handle. Changes apply from the next frame. The delay only matters
    // before the tween has started.
    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetEase(Ease ease) const;
    // count one-way legs (2 with Yoyo goes there and back); -1 loops forever.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    TweenHandle SetUnscaled(bool unscaled = true) const;
    TweenHandle OnStart(std::function<void()> callback) const;
    TweenHandle OnUpdate(std::function<void()> callback) const;
    TweenHandle OnComplete(std::function<void()> callback) const;
    // Once the token has expired the tween is dropped silently, without callbacks.
    TweenHandle SetLifetime(std::weak_ptr<const void> token) const;

private:
    friend class TweenRunner;
    TweenHandle(std::weak_ptr<TweenStore> store, std::uint64_t id) : store_(std::move(store)), id_(id) {}
    Tween* Target() const;

    std::weak_ptr<TweenStore> store_;
    std::uint64_t id_ = 0;
};

}  // namespace engine
