// The promotion icon button: shows the promoted app's icon bobbing up and down, opens the cover view, and
// from the cover's button opens the app market.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenHandle.h"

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
    void PlayClick();
    void SendEvent(const char* type);
    void SetIconPosition(float y);

    engine::TweenHandle tween;
};

}  // namespace Tamber::Spread
