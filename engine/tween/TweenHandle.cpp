/*
 * Passes each call on to a tween that is looked up afresh by id in a weakly held store. If the
 * store is gone or the tween has ended, the lookup gives null and the call has no effect on any
 * tween. Setters write straight into the live tween and return a copy of the handle, which lets
 * calls be chained.
 */
#include "engine/tween/TweenHandle.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenStore.h"

namespace engine {

Tween* TweenHandle::Target() const {
    // The runner owns the store, so the tween stays put for the rest of this call.
    std::shared_ptr<TweenStore> store = store_.lock();
    return store ? store->Find(id_) : nullptr;
}

bool TweenHandle::IsPlaying() const {
    // Find returns only playing tweens, so a non-null result is enough.
    return Target() != nullptr;
}

void TweenHandle::Kill(bool complete) const {
    // Hold the store: a completion callback might even drop the runner.
    if (std::shared_ptr<TweenStore> store = store_.lock()) store->Kill(id_, complete);
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    // Written as a negation so that NaN is caught along with negative values.
    if (!(seconds >= 0)) {
        Log::Error("TweenHandle::SetDelay: delay " + std::to_string(seconds) +
                   " is not a non-negative number; using 0");
        seconds = 0;
    }
    // Advance reads the delay each frame while waiting. Cutting it from 2 to 1 after 1.5 seconds
    // starts the tween on the next update, already at least 0.5 seconds into its first leg.
    if (Tween* tween = Target()) tween->Settings().delay = seconds;
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (Tween* tween = Target()) tween->Settings().ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (Tween* tween = Target()) {
        // Stored as given; LegCount turns 0 into 1. A count at or below the legs already played
        // ends the tween on its next advance.
        tween->Settings().loops = count;
        tween->Settings().loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
    if (Tween* tween = Target()) tween->Settings().unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::OnStart(std::function<void()> callback) const {
    // Has no effect once the tween has started, as Begin runs only once.
    if (Tween* tween = Target()) tween->SetOnStart(std::move(callback));
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    if (Tween* tween = Target()) tween->SetOnUpdate(std::move(callback));
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    // Replaces an earlier callback rather than adding to it.
    if (Tween* tween = Target()) tween->SetOnComplete(std::move(callback));
    return *this;
}

TweenHandle TweenHandle::SetLifetime(std::weak_ptr<const void> token) const {
    // An empty token counts as expired and ends the tween.
    if (Tween* tween = Target()) tween->SetLifetime(std::move(token));
    return *this;
}

}  // namespace engine
