// The phone's Back key on the kit's screens: it presses the way back of the screen on top.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace Tamber::UI {

// `backButtons` holds, topmost screen first, the button that leads back from each screen: a popup's
// close or resume button, a level's pause button, a menu canvas's back button. Back belongs to the first
// of them that is showing, and presses it as a tap would; while that screen still animates its button
// takes no tap and Back does nothing. When none is showing and `leaveFrom` shows and takes input (the
// main menu), Back leaves the game.
class BackKeyController : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> backButtons;
    engine::Ref<engine::GameObject> leaveFrom;

    void Update() override;
    // What the Back key does now.
    void OnBack();
};

}  // namespace Tamber::UI
