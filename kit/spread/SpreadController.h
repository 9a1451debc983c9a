// The promotion icon button: shows the promoted app's icon bobbing up and down, opens the cover view, and
// from the cover's button opens the app market. While a promotion picture is not in the image cache (or
// cannot be shown) the image keeps the picture shipped in the scene, and the cached one replaces it as
// soon as it arrives.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace Tamber::Spread {

class SpreadController : public engine::Component {
public:
    static constexpr float kBobHeight = 50;
    static constexpr float kBobSeconds = 0.5f;

    engine::Ref<engine::Image> spreadIcon;
    engine::Ref<engine::GameObject> coverRoot;  // may be left unassigned
    engine::Ref<engine::Image> spreadCover;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Shows the cover view (bound to the icon button).
    void DoView();
    // Opens the promoted app and hides the cover view (bound to the cover's button).
    void DoSpread();

private:
    void UpdateSpreadAppIcon();
    void OnSpreadAppUpdated();
    void OnSpreadPictureCached();
    // The icon's picture from the manager, or the shipped one when the manager has none to show.
    void ShowIcon();
    void ShowCover();
    void PlayClick();
    void SendEvent(const char* type);
    void SetIconPosition(float y);

    engine::TweenHandle tween;
    engine::Sprite shippedIcon_;  // the pictures the scene gives the two images
    engine::Sprite shippedCover_;
    bool started_ = false;
};

}  // namespace Tamber::Spread
