// The loading screen: shows the promoted app's cover with a short entrance, fills a progress bar and a
// percentage over a fixed time of game time, then loads the first scene of the build. While the cover is
// not in the promotion's image cache the scene's own picture stays, and the cached one replaces it as
// soon as it arrives.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace Tamber::Loading {

class LoadingController : public engine::Component {
public:
    static constexpr float kCoverStartScale = 0.5f;
    static constexpr float kCoverSeconds = 0.35f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kTopObjectY = -250;
    static constexpr float kSliderY = 0;

    engine::Ref<engine::RectTransform> topObject;
    engine::Ref<engine::Image> coverImage;
    engine::Ref<engine::Slider> progressSlider;
    engine::Ref<engine::Text> progressText;
    float maxDuration = 5;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    float timer() const { return timer_; }
    bool isDone() const { return isDone_; }

private:
    void SlideIn();
    // The promotion's cover, or the scene's picture while the promotion has a record but no cover to show.
    void ShowCover();

    float timer_ = 0;
    bool isDone_ = false;
};

}  // namespace Tamber::Loading
