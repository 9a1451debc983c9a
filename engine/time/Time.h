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
    // The scale game time runs at: 0 while a TimeHold lives, else the scale last set.
    static float timeScale() { return holds_ > 0 ? 0 : timeScale_; }
    // 1 is normal speed, 0 stops game time (and physics); negative values and NaN count as 0. While game
    // time is held the scale is kept and takes effect when the last hold ends.
    static void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
    // Whether a TimeHold stops game time now.
    static bool held() { return holds_ > 0; }
    static int64_t frameCount() { return frameCount_; }

    // Called by the frame loop at the start of each frame.
    static void BeginFrame(float unscaledSeconds);
    // Back to a fresh clock (tests and the headless runner), with no hold on game time.
    static void Reset();

private:
    friend class TimeHold;

    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline int64_t frameCount_ = 0;
    static inline int holds_ = 0;
    static inline unsigned holdGeneration_ = 0;  // counts the resets, which let every hold go
};

}  // namespace engine
