/*
 * Steps the static clock once per frame and resets it, leaving live holds harmless.
 */
#include "engine/time/Time.h"

namespace engine {

void Time::BeginFrame(float unscaledSeconds) {
    if (!(unscaledSeconds > 0)) unscaledSeconds = 0;  // negative or NaN
    unscaledDeltaTime_ = unscaledSeconds;
    // Uses timeScale(), not timeScale_, so a live hold gives 0.
    deltaTime_ = unscaledSeconds * timeScale();
    unscaledTime_ += unscaledSeconds;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
    holds_ = 0;
    // Older holds no longer match, so their destructors leave holds_ at 0, not -1.
    ++holdGeneration_;
}

}  // namespace engine
