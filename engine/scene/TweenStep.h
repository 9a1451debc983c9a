// The tweens' step of the frame, as the world sees it: the tween runner sits above the scene and plugs in
// here, so the world can own it and advance it without knowing what a tween is.
#pragma once

namespace engine {

class TweenStep {
public:
    virtual ~TweenStep() = default;
    // One frame: tweens on scaled time by scaledDt, tweens on real time by unscaledDt.
    virtual void Advance(float scaledDt, float unscaledDt) = 0;
};

}  // namespace engine
