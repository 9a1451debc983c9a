// Frame time of the running game: scaled and unscaled frame time, the global time scale, frame count.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of the current frame, scaled by the time scale.
    static float deltaTime() { return deltaTime_; }
    // Seconds of the current frame as the clock measured them.
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled seconds since the game started.
    static double time() { return time_; }
    // Real seconds since the game started.
    static double unscaledTime() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    // 1 is normal speed, 0 stops game time (and physics); negative values and NaN count as 0.
    static void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
    static int64_t frameCount() { return frameCount_; }

    // Called by the frame loop at the start of each frame.
    static void BeginFrame(float unscaledSeconds);
    // Back to a fresh clock (tests and the headless runner).
    static void Reset();

private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline int64_t frameCount_ = 0;
};

}  // namespace engine
