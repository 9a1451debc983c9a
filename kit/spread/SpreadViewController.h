// The promotion cover view's entrance: the cover pops in, the controls fade in, then the market button
// pulses.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
}  // namespace engine

namespace Tamber::Spread {

class SpreadViewController : public engine::Component {
public:
    static constexpr float kCoverStartScale = 0.5f;
    static constexpr float kCoverSeconds = 0.35f;
    static constexpr float kFadeSeconds = 1.5f;
    static constexpr float kPulseStartScale = 0.9f;
    static constexpr float kPulseSeconds = 0.35f;

    engine::Ref<engine::CanvasGroup> interfaceCanvasGroup;
    engine::Ref<engine::Image> spreadCover;
    engine::Ref<engine::GameObject> spreadButton;

    void OnEnable() override;
    void OnDisable() override;

private:
    void StartPulse(std::uint64_t entrance);

    engine::TweenHandle tween;    // the pulse
    std::uint64_t entrance_ = 0;  // counts enablings; an entrance that outlived its enabling starts no pulse
};

}  // namespace Tamber::Spread
